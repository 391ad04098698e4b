#include <QCoreApplication>

#include <gtest/gtest.h>

// Line events reach their handlers through the Qt event queue of the creating thread.
int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
