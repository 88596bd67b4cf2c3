// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QUrl>

class QLabel;
class QPushButton;

// The about box: the tool's name, version and credits.
class TKVFormAbout : public QDialog
{
    Q_OBJECT

public:
    static inline const QString IconSetName = QStringLiteral("Tango Desktop Project");
    // The set's home page, as its Debian package records it (see resources/ICONS.md).
    static inline const QUrl IconSetPage = QUrl(QStringLiteral("http://tango.freedesktop.org/Tango_Icon_Library"));

    // Centred on the screen of the parent, not on the parent.
    explicit TKVFormAbout(QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Label4Click();

    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QWidget *Shape1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
};
