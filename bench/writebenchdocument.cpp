// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the large benchmark document as the game keeps its data file (in
// the ANSI code page), for the programs that are measured from outside:
// kvtool, and kvtool.exe under Wine.
#include "benchdocument.h"

#include "kvcore/json/jsoncodepage.h"

#include <QString>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: writebenchdocument FILE\n");
        return 2;
    }
    try {
        const auto document = MakeBenchDocument(10'000'000);
        document->SaveToFile(QString::fromLocal8Bit(argv[1]), TJSONEncoding::AnsiCodePage);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "writebenchdocument: %s\n", error.what());
        return 1;
    }
    return 0;
}
