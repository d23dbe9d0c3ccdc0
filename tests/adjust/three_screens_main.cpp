// Widget tests that show the same widgets at 96 and at 144 dots per inch in one run: the
// offscreen platform with the screens of three_screens.json. The toolkit's own scaling is off,
// so a window on the 144-dpi screen sees 144 dpi and scales itself, as the program does; the
// third screen scales through the device pixel ratio instead.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" THREE_SCREENS_FILE);
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
