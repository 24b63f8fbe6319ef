/*
 * Starts the program by handing the command line to RunProgram.
 */
#include "ui/qt/startup.hpp"

int main(int argc, char** argv) {
  return kovarra::qt::RunProgram(argc, argv);
}
