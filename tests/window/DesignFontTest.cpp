// A design font is whole: a control with one never takes its weight from
// its parent, as the hour panel's regular labels and fields inside the bold
// panel show, whether the face is installed or stands in for another.
#include "DesignFont.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QLabel>
#include <QWidget>

namespace {

TEST(DesignFontTest, ARegularTextInsideABoldParentStaysRegular)
{
    const QStringList installed = QFontDatabase::families();
    ASSERT_FALSE(installed.isEmpty());
    // The layout's faces (installed or not, depending on the desktop) and
    // one the desktop surely has.
    for (const QString& face : {QStringLiteral("Segoe UI Light"), QStringLiteral("Tahoma"), installed.first()}) {
        SCOPED_TRACE(face.toStdString());
        QWidget panel;
        panel.setFont(DesignFont(face, 20, FontStyle::Bold));
        auto* label = new QLabel(QStringLiteral("Hora"), &panel);
        label->setFont(DesignFont(face, 19, FontStyle::Regular));
        auto* underlined = new QLabel(QStringLiteral("Hora"), &panel);
        underlined->setFont(DesignFont(face, 19, FontStyle::Underline));
        EXPECT_LT(label->font().weight(), QFont::DemiBold);
        EXPECT_LT(underlined->font().weight(), QFont::DemiBold);
        EXPECT_EQ(panel.font().weight(), QFont::Bold);
    }
}

} // namespace
