// The player's preferences file: where it lives, what a mangled one gives, the older window file
// it takes over, and the window that reads, applies and writes it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "base/Platform.h"
#include "platform/desktop/MainWindow.h"
#include "platform/desktop/PlayField.h"
#include "platform/desktop/Preferences.h"

namespace pelaryn {
namespace {

const QSize kMinimum(300, 420);
const QSize kAvailable(1280, 800);

Preferences Windowed(QSize size, bool fullScreen) {
  Preferences prefs;
  prefs.WindowSize = size;
  prefs.FullScreen = fullScreen;
  return prefs;
}

class PreferencesTest : public ::testing::Test {
 protected:
  QString Write(const QByteArray& text) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
  }

  QTemporaryDir folder;
  QString path = folder.path() + QStringLiteral("/pelaryn/pelaryn.conf");
};

TEST_F(PreferencesTest, LivesInTheUsersConfigurationFolderApartFromTheGamesSettings) {
  const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
  EXPECT_EQ(PreferencesPath(), folder.path() + QStringLiteral("/pelaryn/pelaryn.conf"));
  EXPECT_EQ(LegacyWindowPrefsPath(PreferencesPath()),
            folder.path() + QStringLiteral("/pelaryn/window.conf"));
  qputenv("XDG_CONFIG_HOME", saved);
}

TEST_F(PreferencesTest, WhatIsWrittenIsReadBackAndAMissingFileGivesNothing) {
  EXPECT_TRUE(ReadPreferences(path, kMinimum, kAvailable).WindowSize.isEmpty());
  EXPECT_FALSE(ReadPreferences(path, kMinimum, kAvailable).FullScreen);
  // The folder is made on the first save.
  ASSERT_TRUE(WritePreferences(path, Windowed({437, 700}, true)));
  Preferences read = ReadPreferences(path, kMinimum, kAvailable);
  EXPECT_EQ(read.WindowSize, QSize(437, 700));
  EXPECT_TRUE(read.FullScreen);
  ASSERT_TRUE(WritePreferences(path, Windowed({600, 780}, false)));
  read = ReadPreferences(path, kMinimum, kAvailable);
  EXPECT_EQ(read.WindowSize, QSize(600, 780));
  EXPECT_FALSE(read.FullScreen);
  EXPECT_FALSE(ReadPreferences({}, kMinimum, kAvailable).FullScreen);
  EXPECT_FALSE(WritePreferences({}, Windowed({437, 700}, true)));
}

TEST_F(PreferencesTest, EveryChoiceIsReadBackAndAMalformedValueFallsAlone) {
  const Preferences defaults = ReadPreferences(path, kMinimum, kAvailable);
  EXPECT_EQ(defaults, Preferences());
  EXPECT_EQ(defaults.Keys.At(KeyAction::Left, 1), Qt::Key_4 | Qt::KeypadModifier);
  EXPECT_TRUE(defaults.PauseOnFocusLoss);
  EXPECT_FALSE(defaults.GentleFlash);

  Preferences mine = Windowed({500, 640}, false);
  mine.WindowPosition = QPoint(-20, 1300);  // a second screen's, say: the window judges it
  mine.Keys.Bind(KeyAction::Shot, 0, Qt::Key_Space);
  mine.Keys.Bind(KeyAction::Spread, 1, Qt::Key_Comma);
  mine.Keys.Bind(KeyAction::Up, 1, Qt::Key_Shift);
  mine.Keys.Bind(KeyAction::Down, 0, Qt::Key_AltGr);  // no name of its own that reads back
  mine.Keys.Clear(KeyAction::Left, 1);
  mine.Pad.BindShot("rightshoulder");
  mine.Pad.Spread.clear();
  mine.MusicVolume = 50;
  mine.EffectVolume = 0;
  mine.Muted = true;
  mine.SoundFont = QStringLiteral("/home/me/フォント/mine.sf2");
  mine.PauseOnFocusLoss = false;
  mine.GentleFlash = true;
  mine.OnlineServer = QStringLiteral("https://board.example.org:8443/pelaryn");
  mine.OnlineName = QStringLiteral("ヴェルガードの星☆十六文字ちょうどです");
  mine.OnlineName.truncate(kOnlineNameLength);
  mine.OnlineSubmit = true;
  ASSERT_TRUE(WritePreferences(path, mine));
  EXPECT_EQ(ReadPreferences(path, kMinimum, kAvailable), mine);
  for (const int edge : {0, 100}) {
    Preferences loud = mine;
    loud.MusicVolume = edge;
    loud.EffectVolume = 100 - edge;
    ASSERT_TRUE(WritePreferences(path, loud));
    EXPECT_EQ(ReadPreferences(path, kMinimum, kAvailable), loud) << edge;
  }

  // Each broken line keeps its own default and nothing else changes.
  struct Case {
    const char* key;
    const char* value;
  };
  const Case broken[] = {
      {"Sound/Music", "150"},
      {"Sound/Music", "-1"},
      {"Sound/Effects", "half"},
      {"Sound/Muted", "perhaps"},
      {"Window/GentleFlash", ""},
      {"Keys/Shot1", "F5"},
      {"Keys/Shot1", "Ctrl+Q"},
      {"Keys/Shot1", "A, B"},
      {"Keys/Shot1", "Escape"},
      {"Keys/Shot1", "M"},
      {"Keys/Shot1", "0xzz"},
      {"Pad/Shot", "trigger"},
      {"Pad/Shot", "button0"},
      {"Pad/Shot", "button4"},
      {"Window/PauseOnFocusLoss", "2"},
      {"Sound/SoundFont", "mine.sf2"},
      {"Window/X", "left"},
      {"Window/Y", "99999999"},
      {"Online/Server", "127.0.0.1:8080"},
      {"Online/Server", "ftp://board.example.org"},
      {"Online/Server", "http://board.example.org/?name=x"},
      {"Online/Server", "http://me:secret@board.example.org"},
      {"Online/Server", "http:///api"},
      {"Online/Name", "seventeen letters"},
      {"Online/Name", "a\u200bb"},
      {"Online/Name", "\x01"},
      {"Online/Submit", "sometimes"},
  };
  for (const Case& c : broken) {
    ASSERT_TRUE(WritePreferences(path, mine));
    {
      QSettings file(path, QSettings::IniFormat);
      file.setValue(QString::fromUtf8(c.key), QString::fromUtf8(c.value));
    }
    Preferences expected = mine;
    const QString key = QString::fromUtf8(c.key);
    if (key == u"Sound/Music") expected.MusicVolume = 100;
    if (key == u"Sound/Effects") expected.EffectVolume = 100;
    if (key == u"Sound/Muted") expected.Muted = false;
    if (key == u"Sound/SoundFont") expected.SoundFont.clear();
    if (key == u"Window/X" || key == u"Window/Y") expected.WindowPosition = {};
    if (key == u"Window/GentleFlash") expected.GentleFlash = false;
    if (key == u"Window/PauseOnFocusLoss") expected.PauseOnFocusLoss = true;
    if (key == u"Online/Server") expected.OnlineServer.clear();
    if (key == u"Online/Name") expected.OnlineName.clear();
    if (key == u"Online/Submit") expected.OnlineSubmit = false;
    // Space loses Shot1 and Z, its default, comes back; Pad/Shot falls back to "a".
    if (key == u"Keys/Shot1") expected.Keys.Keys[4][0] = Qt::Key_Z;
    if (key == u"Pad/Shot") expected.Pad.Shot = "a";
    EXPECT_EQ(ReadPreferences(path, kMinimum, kAvailable), expected) << c.key << "=" << c.value;
  }
  // A key bound twice by hand keeps its first place only; so does a pad button.
  ASSERT_TRUE(WritePreferences(path, mine));
  {
    QSettings file(path, QSettings::IniFormat);
    file.setValue(QStringLiteral("Keys/Right2"), QStringLiteral("Space"));
    file.setValue(QStringLiteral("Pad/Spread"), QStringLiteral("rightshoulder"));
  }
  const Preferences doubled = ReadPreferences(path, kMinimum, kAvailable);
  EXPECT_EQ(doubled.Keys.At(KeyAction::Right, 1), Qt::Key_Space);
  EXPECT_EQ(doubled.Keys.At(KeyAction::Shot, 0), 0);
  EXPECT_EQ(doubled.Pad.Shot, "rightshoulder");
  EXPECT_EQ(doubled.Pad.Spread, "");
}

TEST_F(PreferencesTest, TheOlderWindowFileIsCarriedOverOnce) {
  const QString legacy = LegacyWindowPrefsPath(path);
  QDir().mkpath(folder.path() + QStringLiteral("/pelaryn"));
  {
    QFile file(legacy);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Window]\nWidth=437\nHeight=700\nFullScreen=true\n");
  }
  Preferences read = ReadPreferences(path, kMinimum, kAvailable);
  EXPECT_EQ(read.WindowSize, QSize(437, 700));
  EXPECT_TRUE(read.FullScreen);
  EXPECT_EQ(read.Keys, KeyBindings::Defaults());
  // Once the preferences are written, they alone count; the older file is left as it was.
  read.FullScreen = false;
  ASSERT_TRUE(WritePreferences(path, read));
  EXPECT_TRUE(QFile::exists(legacy));
  {
    QFile file(legacy);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Window]\nWidth=900\nHeight=700\nFullScreen=true\n");
  }
  read = ReadPreferences(path, kMinimum, kAvailable);
  EXPECT_EQ(read.WindowSize, QSize(437, 700));
  EXPECT_FALSE(read.FullScreen);
}

TEST(FirstWindowTest, TheFieldIsAsLargeAsEightyFivePercentOfTheScreenHolds) {
  const std::pair<QSize, int> cases[] = {
      {{1920, 1080}, 2}, {{1920, 1050}, 2}, {{2560, 1440}, 3}, {{1280, 800}, 1},  {{3840, 2160}, 4},
      {{1080, 1920}, 3}, {{640, 480}, 1},   {{0, 0}, 1},       {{1920, 1412}, 3}, {{1920, 1411}, 2},
  };
  for (const auto& [screen, scale] : cases) {
    EXPECT_EQ(FirstWindowScale(screen), scale) << screen.width() << "x" << screen.height();
  }
}

TEST_F(PreferencesTest, AMangledFileIsBroughtWithinTheScreen) {
  QDir().mkpath(folder.path() + QStringLiteral("/pelaryn"));
  struct Case {
    const char* text;
    QSize size;
    bool fullScreen;
  };
  const Case cases[] = {
      {"[Window]\nWidth=99999999\nHeight=-5\nFullScreen=true\n", {1280, 420}, true},
      {"[Window]\nWidth=-2147483649\nHeight=2147483648\n", {300, 800}, false},
      {"[Window]\nWidth=1e9\nHeight=500\nFullScreen=yes please\n", {}, false},
      {"[Window]\nWidth=wide\nHeight=\nFullScreen=1\n", {}, true},
      {"[Window]\nWidth=400,500\nHeight=600\n", {}, false},
      {"[Window]\nWidth=99999999999999999999999\nHeight=600\n", {}, false},
      {"[Window\nWidth=500\n\x01\xff\xfe=\n", {}, false},
      {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR", {}, false},
  };
  for (const Case& c : cases) {
    const Preferences read = ReadPreferences(Write(QByteArray(c.text)), kMinimum, kAvailable);
    EXPECT_EQ(read.WindowSize, c.size) << c.text;
    EXPECT_EQ(read.FullScreen, c.fullScreen) << c.text;
  }
  // A screen smaller than the window can be: the window's own minimum.
  Write("[Window]\nWidth=800\nHeight=900\n");
  EXPECT_EQ(ReadPreferences(path, kMinimum, {200, 300}).WindowSize, kMinimum);
  // Far larger than anything we write: not even read.
  QByteArray huge("[Window]\nWidth=500\nHeight=600\nFullScreen=true\n");
  huge.append(QByteArray(100 * 1024, '#'));
  EXPECT_FALSE(ReadPreferences(Write(huge), kMinimum, kAvailable).FullScreen);
}

TEST_F(PreferencesTest, AFolderUnderTheNameIsNeitherReadNorWritten) {
  ASSERT_TRUE(QDir().mkpath(path));
  EXPECT_TRUE(ReadPreferences(path, kMinimum, kAvailable).WindowSize.isEmpty());
  EXPECT_FALSE(WritePreferences(path, Windowed({437, 700}, true)));
  // A parent that is a file: the folder cannot be made.
  const QString blocked = folder.path() + QStringLiteral("/file");
  QFile(blocked).open(QIODevice::WriteOnly);
  EXPECT_FALSE(
      WritePreferences(blocked + QStringLiteral("/pelaryn.conf"), Windowed({437, 700}, true)));
}

TEST_F(PreferencesTest, F11TogglesFullScreenAndTheWindowRemembersItsSizeAndState) {
  QDir().mkpath(folder.path() + QStringLiteral("/pelaryn"));
  Write("[Window]\nWidth=437\nHeight=700\nFullScreen=false\n");
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  {
    MainWindow window;
    window.ShowAsPreferred(path);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.size(), QSize(437, 700));
    EXPECT_FALSE(window.isFullScreen());
    QTest::keyClick(&window.Field(), Qt::Key_F11);
    EXPECT_TRUE(window.isFullScreen());
    QTest::qWait(0);
    EXPECT_EQ(window.size(), screen);
    // Written at the toggle already: the normal size, and full screen.
    Preferences saved = ReadPreferences(path, kMinimum, kAvailable);
    EXPECT_EQ(saved.WindowSize, QSize(437, 700));
    EXPECT_TRUE(saved.FullScreen);
    // Leaving the game in full screen keeps the size the window will return to.
    QFile::remove(path);
    window.SavePreferences();
    saved = ReadPreferences(path, kMinimum, kAvailable);
    EXPECT_EQ(saved.WindowSize, QSize(437, 700));
    EXPECT_TRUE(saved.FullScreen);
    window.hide();
  }
  {
    MainWindow window;
    window.ShowAsPreferred(path);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(window.isFullScreen());
    window.ApplyPreferredFullScreen();
    QTest::qWait(0);
    EXPECT_TRUE(window.isFullScreen());
    EXPECT_EQ(window.size(), screen);
    // The game's own keys still reach the play field.
    QTest::keyPress(&window.Field(), Qt::Key_Z);
    EXPECT_TRUE(window.Field().KeyDown(vk::Z));
    QTest::keyRelease(&window.Field(), Qt::Key_Z);
    QTest::keyClick(&window.Field(), Qt::Key_F11);
    QTest::qWait(0);
    EXPECT_FALSE(window.isFullScreen());
    EXPECT_EQ(window.size(), QSize(437, 700));
    window.resize(500, 640);
    QTest::qWait(0);
    window.SavePreferences();
    const Preferences saved = ReadPreferences(path, kMinimum, kAvailable);
    EXPECT_EQ(saved.WindowSize, QSize(500, 640));
    EXPECT_FALSE(saved.FullScreen);
    window.hide();
  }
}

}  // namespace
}  // namespace pelaryn
