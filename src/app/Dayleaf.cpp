#include <cstdio>

int main()
{
    std::fputs("dayleaf: the main window is not built yet\n", stderr);
    return 1;
}
