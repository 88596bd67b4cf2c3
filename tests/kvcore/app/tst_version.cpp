// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/app/version.h"

#include "kvcore/app/projectversion.h"

#include <QRegularExpression>
#include <QTest>

class TestVersion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneVersionNumber();
};

void TestVersion::oneVersionNumber()
{
    // project(Karvelin VERSION ...) is the only place that holds the number.
    QCOMPARE(QByteArray(KV_VERSION), QByteArray(KV_PROJECT_VERSION));
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(QStringLiteral(KV_VERSION)).hasMatch());
    // As the about box and mod.nfo show it: the platform the tool was built for in brackets.
    QCOMPARE(QString::fromStdString(KarvelinVersionText()),
             QStringLiteral("v" KV_PROJECT_VERSION " (" KV_TARGET_SYSTEM ")"));
}

QTEST_GUILESS_MAIN(TestVersion)
#include "tst_version.moc"
