// Another program offering text, for the end-to-end runs: on the clipboard,
// or as a drag from its own small window.
//
//   text_offer clipboard TEXT      owns the clipboard with TEXT until killed
//   text_offer drag TEXT X Y       shows a 60x40 window titled "OFERTA" at
//                                  X,Y; a mouse press on it starts a drag of
//                                  TEXT as text/plain
// In TEXT, "\n" stands for a line feed. Prints a line for each event a run
// waits for: "ready" once the text is offered; during a drag "started" (the
// press arrived), "accepted" and "rejected" as the target's answers change,
// "dropped" or "refused" when the button is released, "sent" each time the
// target takes the text, and "finished" once the drop is over (the target
// said so, or the drag ended without a drop).
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

#include <cstdio>

namespace {

void Say(const char* event)
{
    std::printf("%s\n", event);
    std::fflush(stdout);
}

// Says when the target takes the text: on X11 it is fetched only once
// dropped, from this process, which must live until then.
class SaidMimeData : public QMimeData
{
protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        QVariant data = QMimeData::retrieveData(mimeType, type);
        if (data.isValid())
            Say("sent");
        return data;
    }
};

class Offer : public QWidget
{
public:
    explicit Offer(QString text) : text_(std::move(text))
    {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setWindowTitle(QStringLiteral("OFERTA"));
        setStyleSheet(QStringLiteral("background: orange"));
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        auto* drag = new QDrag(this);
        auto* mime = new SaidMimeData;
        mime->setText(text_);
        drag->setMimeData(mime);
        connect(drag, &QDrag::actionChanged, drag,
                [](Qt::DropAction action) { Say(action == Qt::IgnoreAction ? "rejected" : "accepted"); });
        // The drag lives on after the drop until the target says it is done.
        connect(drag, &QObject::destroyed, this, [] { Say("finished"); });
        Say("started");
        const Qt::DropAction done = drag->exec(Qt::CopyAction);
        Say(done == Qt::IgnoreAction ? "refused" : "dropped");
    }

private:
    QString text_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool drag = args.size() == 5 && args[1] == QLatin1String("drag");
    if (!drag && !(args.size() == 3 && args[1] == QLatin1String("clipboard"))) {
        std::fprintf(stderr, "usage: text_offer clipboard TEXT | text_offer drag TEXT X Y\n");
        return 2;
    }
    QString text = args[2];
    text.replace(QLatin1String("\\n"), QLatin1String("\n"));
    if (!drag) {
        QGuiApplication::clipboard()->setText(text);
        Say("ready");
        return app.exec();
    }
    Offer offer(text);
    offer.setGeometry(args[3].toInt(), args[4].toInt(), 60, 40);
    offer.show();
    Say("ready");
    return app.exec();
}
