/*
 * Starts the program by handing the command line to qm::RunProgram.
 */
#include "app/Startup.h"

int main(int argc, char **argv)
{
    return qm::RunProgram(argc, argv);
}
