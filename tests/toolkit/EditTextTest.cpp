#include "Edit.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QWidget>

// Writing back the text a field holds (an exit check's "07" over "07", a
// reload of the same schedule) changes nothing a screen reader can see: the
// selection and the caret stay. A different text replaces it as Qt does.
TEST(EditTextTest, TheSameTextKeepsTheSelection)
{
    struct Case
    {
        const char* name;
        QString text;
        bool kept;
    };
    const Case cases[] = {
        {"the same text", QStringLiteral("07"), true},
        {"another text", QStringLiteral("08"), false},
        {"the same, padded", QStringLiteral("007"), false},
    };
    QWidget parent;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Edit edit(&parent);
        edit.Load(QStringLiteral("07"));
        edit.selectAll();
        QSignalSpy selection(&edit, &QLineEdit::selectionChanged);
        QSignalSpy cursor(&edit, &QLineEdit::cursorPositionChanged);
        edit.setText(c.text);
        Edit* asField = &edit;
        asField->Load(c.text);
        EXPECT_EQ(edit.text(), c.text);
        EXPECT_EQ(edit.hasSelectedText(), c.kept);
        EXPECT_EQ(selection.isEmpty() && cursor.isEmpty(), c.kept);
    }
}
