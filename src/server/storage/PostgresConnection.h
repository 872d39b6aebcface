#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "server/storage/SqlConnection.h"

namespace pelaryn {

// One connection to a PostgreSQL server. A connection the server dropped (restarted, stopped,
// network gone) fails the transaction it was in as Unavailable and is made anew at the next.
class PostgresConnection : public SqlConnection {
 public:
  // Connects to `url` (postgresql://USER:PASSWORD@HOST:PORT/DATABASE?OPTIONS or libpq's
  // "key=value" form); throws SqlFailure. Without a connect_timeout of its own, an unreachable
  // server is given up after ten seconds rather than waited for without end.
  static std::unique_ptr<PostgresConnection> Open(const std::string& url);
  ~PostgresConnection() override;
  PostgresConnection(const PostgresConnection&) = delete;
  PostgresConnection& operator=(const PostgresConnection&) = delete;

  SqlDialect Dialect() const override { return SqlDialect::Postgres; }
  void Transact(SqlAccess access, const std::function<void(SqlTransaction&)>& work) override;

 private:
  class Transaction;
  explicit PostgresConnection(std::string url);
  void Connect();
  const std::string& Prepared(std::string_view sql);

  struct Live;  // libpqxx's connection, kept out of this header

  std::string url_;
  std::unique_ptr<Live> connection_;
  // The statements prepared on the current connection, by their text.
  std::unordered_map<std::string, std::string> statements_;
};

}  // namespace pelaryn
