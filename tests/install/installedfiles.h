// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileDevice>
#include <QList>
#include <QString>

#include <algorithm>
#include <utility>

constexpr QFileDevice::Permissions DataFile =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
constexpr QFileDevice::Permissions ProgramFile =
    DataFile | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;

// The sizes of the application icon's PNGs in the icon theme.
inline const QList<int> IconSizes = {16, 32, 48, 64, 128, 256};

inline QString IconPicture(int size)
{
    return QStringLiteral("share/icons/hicolor/%1x%1/apps/karvelin.png").arg(size);
}

// Every file that installing puts below the prefix, sorted, with the
// permissions it must have.
inline QList<std::pair<QString, QFileDevice::Permissions>> InstalledFiles()
{
    QList<std::pair<QString, QFileDevice::Permissions>> files = {
        {QStringLiteral("bin/karvelin"), ProgramFile},
        {QStringLiteral("bin/kvtool"), ProgramFile},
        {QStringLiteral("share/applications/karvelin.desktop"), DataFile},
        {QStringLiteral("share/doc/karvelin/changelog.gz"), DataFile},
        {QStringLiteral("share/doc/karvelin/copyright"), DataFile},
        {QStringLiteral("share/icons/hicolor/scalable/apps/karvelin.svg"), DataFile},
        {QStringLiteral("share/karvelin/demo/Brondal.exe"), ProgramFile},
        {QStringLiteral("share/karvelin/demo/data/stuff.json"), DataFile},
        {QStringLiteral("share/karvelin/demo/kvdata/map1024_classic.png"), DataFile},
        {QStringLiteral("share/karvelin/demo/log.txt"), DataFile},
        {QStringLiteral("share/man/man1/karvelin.1.gz"), DataFile},
        {QStringLiteral("share/man/man1/kvtool.1.gz"), DataFile},
        {QStringLiteral("share/metainfo/org.example.karvelin.metainfo.xml"), DataFile},
    };
    for (const int size : IconSizes)
        files.append({IconPicture(size), DataFile});
    std::sort(files.begin(), files.end());
    return files;
}

// The permissions as "ls -l" and "dpkg-deb -c" show them: "-rwxr-xr-x".
inline QString PermissionText(QFileDevice::Permissions permissions)
{
    const std::pair<QFileDevice::Permission, QChar> bits[] = {
        {QFileDevice::ReadOwner, u'r'}, {QFileDevice::WriteOwner, u'w'}, {QFileDevice::ExeOwner, u'x'},
        {QFileDevice::ReadGroup, u'r'}, {QFileDevice::WriteGroup, u'w'}, {QFileDevice::ExeGroup, u'x'},
        {QFileDevice::ReadOther, u'r'}, {QFileDevice::WriteOther, u'w'}, {QFileDevice::ExeOther, u'x'},
    };
    QString text(1, u'-');
    for (const auto &[bit, letter] : bits)
        text += permissions.testFlag(bit) ? letter : u'-';
    return text;
}

// A checker that CMake did not find: the suites skip what it checks.
inline bool Missing(const char *program)
{
    return QString::fromUtf8(program).endsWith(QLatin1String("NOTFOUND")) || QString::fromUtf8(program).isEmpty();
}
