// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick of the start-up benchmark: the least a C++ program does to start and write a line.
#include <iostream>

int main() { std::cout << "Hello, world!\n"; }
