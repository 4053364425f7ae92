/*
 * Hands the command line to RunPlayer, whose result becomes the exit code.
 */
#include "app/application.h"

int main(int argc, char** argv) { return ksr::RunPlayer(argc, argv); }
