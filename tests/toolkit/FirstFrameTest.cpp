// A window says, once, that its first frame is out: what that frame does not
// show (the taskbar's picture, the fade's pacing) waits for it.
#include "Form.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QSignalSpy>

namespace {

class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

TEST(FirstFrameTest, SaidOnceAfterTheFirstPaint)
{
    Form form(nullptr, Qt::Window, 255, false);
    form.resize(200, 100);
    PaintCounter counter;
    form.installEventFilter(&counter);
    int paintsWhenSaid = -1;
    QObject::connect(&form, &Form::firstFramePainted, &form, [&] { paintsWhenSaid = counter.paints; });
    QSignalSpy said(&form, &Form::firstFramePainted);

    form.show();
    ASSERT_TRUE(said.wait());
    EXPECT_GE(paintsWhenSaid, 1) << "said before the frame was painted";

    form.repaint();
    form.hide();
    form.show();
    form.repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(said.count(), 1) << "said again for a later frame";
}

} // namespace
