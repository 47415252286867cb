#include "AdmUnMn.h"

#include "Form.h"
#include "ImageBox.h"
#include "Memo.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>

// Runs on a monitor of 1366 x 768 device pixels (small-screen.json) at scale 2:
// 683 x 384 of Qt's pixels, narrower than the message's layout.
TEST(PopupFit, TheMessageShrinksAsAWholeOntoASmallMonitor)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->availableGeometry().size(), QSize(683, 384)) << "not the small monitor";

    Form owner(nullptr, Qt::Window, 255, false);
    owner.resize(400, 300);
    owner.show();
    owner.activateWindow();
    ASSERT_TRUE(WaitFor([&owner] { return owner.isActiveWindow(); })) << "the owner never became active";
    auto* p = new TAdmForMn(&owner);
    QSignalSpy activated(p, &Form::activated);
    p->Mostra(QStringLiteral("REGISTRO GRAVADO!!"));
    ASSERT_TRUE(WaitFor([&activated] { return activated.count() == 1; })) << "the message was never activated";

    const QRect work = screen->availableGeometry();
    EXPECT_TRUE(work.contains(p->frameGeometry())) << "message at " << p->frameGeometry().x() << ","
                                                   << p->frameGeometry().y() << " " << p->width() << "x" << p->height();
    EXPECT_EQ(p->size(), QSize(683, 247));
    EXPECT_LE((p->frameGeometry().center() - work.center()).manhattanLength(), 2);
    // Every part shrunk by the same 683/760: the text box and its type, the icon.
    EXPECT_EQ(p->CorpoMensagem->geometry(), QRect(48, 26, 587, 195));
    EXPECT_EQ(p->CorpoMensagem->font().pixelSize(), 24);
    EXPECT_EQ(p->CorpoMensagem->DisplayedLineCount(), 1);
    EXPECT_EQ(p->Image2->Picture().size(), QSize(36, 36));
    EXPECT_TRUE(p->rect().contains(p->Image2->geometry()));
    // Rounded from the shrunk size.
    EXPECT_FALSE(p->mask().contains(QPoint(682, 246)));
    EXPECT_TRUE(p->mask().contains(QPoint(341, 0)));
    delete p;
}
