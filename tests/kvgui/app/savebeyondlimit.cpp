// SPDX-License-Identifier: GPL-3.0-or-later
// Saves an edited document as stuff.json in the working folder while the
// file size limit is below its size, in the application as the editor sets
// it up. Prints the save's failure, then whether the edit is still unsaved.
#include "jsontestutil.h"
#include "kvcore/document/kvdocument.h"
#include "kvgui/app/kvapplication.h"

#include <cstdio>
#include <exception>

#include <sys/resource.h>

int main(int argc, char *argv[])
{
    TKVApplication app(argc, argv);
    TKVDocument document;
    document.ReplaceRoot(ParsedObject("{\"modname\" : \"" + QByteArray(8192, 'm') + "\"}"));
    const rlimit limit{1024, 1024};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 2;
    try {
        document.Save(QStringLiteral("stuff.json"));
        std::printf("saved\n");
    } catch (const std::exception &error) {
        std::printf("%s\n", error.what());
    }
    std::printf("%s\n", document.IsModified() ? "unsaved" : "clean");
    return 0;
}
