#include <iostream>

int main() {
    std::cerr << "pumpwick: the window is not built yet\n";
    return 1;
}
