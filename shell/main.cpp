// Program entry of klov3, the pattern-making program.
//
// Until the shell can open its window and run commands, the program only
// reports its version, so that the build and the start script can be checked.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    std::printf("klov3 %s\n", QUELMAR_VERSION);
    return 0;
}
