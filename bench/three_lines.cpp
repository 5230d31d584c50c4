// SPDX-License-Identifier: MIT
// The floor for `korvena-cli show 102`: a C++ program that prints the same three lines with
// std::cout and does nothing else.
#include <iostream>

int main()
{
    std::cout << "Пищевая добавка E-102\nКраситель.\nОпасная пищевая добавка.\n";
    return 0;
}
