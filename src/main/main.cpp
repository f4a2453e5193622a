#include "startup/shell_main.h"

int main(int argc, char** argv) {
    return kelvo::shell_main(argc, argv);
}
