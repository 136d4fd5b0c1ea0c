/*
 * Hands the arguments to runEditor with no preparation step; its exit code ends the program.
 */
#include "app/editormain.h"

int main(int argc, char **argv)
{
    return vistrel::runEditor(argc, argv);
}
