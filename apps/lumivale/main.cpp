/*
 * Runs the program and returns its result as the exit code.
 */
#include "apps/lumivale/Program.h"

int main(int argc, char** argv) {
    lumivale::Program program;
    return program.Run(argc, argv);
}
