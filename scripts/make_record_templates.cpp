// Writes the record form templates of the master tables from the data dictionary, so that
// every label and edit control carries the id the form engine looks for (label 100 + column
// position + 1, edit 200 + column position + 1), with the confirm and cancel buttons 501 and
// 502 and the message line 701.
//
//   make_record_templates resources/dialogs
//
// The output is committed; run it again when a table's form columns change.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "dict/dictionary.h"
#include "rtl/markup.h"

namespace {

using kerto::FieldDef;
using kerto::TableDef;

// The templates and the table each is drawn from; a template shared by several tables (T004)
// takes the labels of the first, the form engine sets each table's own.
const char* const kTemplates[] = {"SYS01", "SYS07", "HELP_TEXT", "T004", "T106", "T107",
                                  "T108",  "T109",  "T110",      "T111", "T112", "T113",
                                  "T114",  "T115",  "T116",      "T117", "T120", "T122"};

// Static controls a form fills beside a field: the template, the id and the edit control it
// stands beside.
struct Beside {
    const char* templateName;
    int id;
    // The editor whose row this static control joins, in the grid column just to its right.
    int editId;
};
// Only one template has such a control: static c105 sits beside editor c203 in T109.
constexpr Beside kBeside[] = {{"T109", 105, 203}};

// Above this many fields the form is laid out in two columns.
constexpr int kOneColumnFields = 10;

// Characters the field shows: the picture's width where it gives one, else the column's.
int shownChars(const FieldDef& f) {
    const std::string picture = f.picture;
    // Dates always take ten characters, whatever the picture says.
    if (f.type == 'D') return 10;
    // A numeric "@N " picture is measured by the mask after the prefix: "@N 999.99" gives 9 - 3 =
    // 6.
    if (f.type == 'N' && picture.rfind("@N ", 0) == 0) return static_cast<int>(picture.size()) - 3;
    // "@S30" gives 30. When no positive number follows "@S", atoi returns 0 or less and the column
    // length is used instead.
    if (picture.rfind("@S", 0) == 0) {
        const int n = std::atoi(picture.c_str() + 2);
        if (n > 0) return n;
    }
    return static_cast<int>(kerto::fieldLength(f));
}

int editPixels(int chars) {
    // Editor width in pixels. One or two characters get 30 or 40 px. Longer fields get 7 px per
    // character plus 50, capped at 420; for example, 10 characters give 120 px.
    if (chars <= 2) return 20 + 10 * chars;
    return std::min(7 * chars + 50, 420);
}

// Serves both minimumSize and maximumSize; 16777215 is Qt's largest widget size, so that maximum
// leaves the height free.
std::string size(const char* property, int width, int height) {
    return "<property name=\"" + std::string(property) + "\"><size><width>" +
           std::to_string(width) + "</width><height>" + std::to_string(height) +
           "</height></size></property>";
}

// A grid cell; `top` keeps a label at the top of a tall editor beside it.
std::string cell(int row, int column, const std::string& widget, const std::string& indent,
                 bool top = false) {
    return indent + "<item row=\"" + std::to_string(row) + "\" column=\"" + std::to_string(column) +
           "\"" + (top ? " alignment=\"Qt::AlignTop\"" : "") + ">\n" + widget + indent +
           "</item>\n";
}

std::string labelWidget(int id, const std::string& text, int buddy, const std::string& indent) {
    std::string w = indent + " <widget class=\"QLabel\" name=\"c" + std::to_string(id) + "\">\n";
    // Captions are escaped because they may contain & or <. An empty caption writes no text
    // property, leaving the text to be set at run time.
    if (!text.empty())
        w += indent + "  <property name=\"text\"><string>" + kerto::markupEscaped(text) +
             "</string></property>\n";
    // A buddy ties the label's keyboard shortcut to its editor. Labels without one get a 160 px
    // minimum width to reserve room for text set later.
    if (buddy)
        w += indent + "  <property name=\"buddy\"><cstring>c" + std::to_string(buddy) +
             "</cstring></property>\n";
    else
        w += indent + "  " + size("minimumSize", 160, 0) + "\n";
    return w + indent + " </widget>\n";
}

std::string editWidget(const FieldDef& f, const std::string& indent) {
    const std::string name = "c" + std::to_string(f.editId);
    // Memo fields get a multi-line editor with a fixed 360 by 100 minimum, not a width derived
    // from the column.
    if (f.type == 'M') {
        return indent + " <widget class=\"QPlainTextEdit\" name=\"" + name + "\">\n" + indent +
               "  " + size("minimumSize", 360, 100) + "\n" + indent + " </widget>\n";
    }
    // Minimum and maximum width are the same, so each line editor keeps one width and spare room
    // in the row goes to the trailing spacer.
    const int px = editPixels(shownChars(f));
    return indent + " <widget class=\"QLineEdit\" name=\"" + name + "\">\n" + indent + "  " +
           size("minimumSize", px, 0) + "\n" + indent + "  " + size("maximumSize", px, 16777215) +
           "\n" + indent + " </widget>\n";
}

// A horizontal spacer; a fixed one keeps its width, the others take the room left over.
std::string spacer(const std::string& name, int width, const std::string& indent,
                   bool fixed = false) {
    return indent + " <spacer name=\"" + name + "\">\n" + indent +
           "  <property name=\"orientation\"><enum>Qt::Horizontal</enum></property>\n" +
           (fixed ? indent +
                        "  <property name=\"sizeType\"><enum>QSizePolicy::Fixed</enum></property>\n"
                  : std::string()) +
           indent + "  <property name=\"sizeHint\" stdset=\"0\"><size><width>" +
           std::to_string(width) + "</width><height>10</height></size></property>\n" + indent +
           " </spacer>\n";
}

// autoDefault is off so that a focused button does not turn into the dialog's default button.
std::string button(int id, const char* text) {
    return "     <item>\n      <widget class=\"QPushButton\" name=\"c" + std::to_string(id) +
           "\">\n       " + size("minimumSize", 80, 0) +
           "\n       <property name=\"text\"><string>" + kerto::markupEscaped(text) +
           "</string></property>\n       <property "
           "name=\"autoDefault\"><bool>false</bool></property>\n      </widget>\n     </item>\n";
}

std::string recordTemplate(const std::string& name, const TableDef& table) {
    std::vector<const FieldDef*> fields;
    // The field list ends at an entry with type 0. Only fields with inForm equal to 1 get a row,
    // in table order.
    for (const FieldDef* f = table.fields; f->type != 0; ++f)
        if (f->inForm == 1) fields.push_back(f);
    const int count = static_cast<int>(fields.size());
    const bool twoColumns = count > kOneColumnFields;
    // Two columns fill downwards: 13 fields give 7 rows, with fields 0 to 6 on the left and 7 to
    // 12 on the right.
    const int rows = twoColumns ? (count + 1) / 2 : count;

    const std::string in = "     ";
    std::string grid;
    int memoRows = 0;
    int widest[2] = {0, 0};  // the widest editor of each column
    for (int i = 0; i < count; ++i) {
        const FieldDef& f = *fields[static_cast<std::size_t>(i)];
        const int row = twoColumns ? i % rows : i;
        // The right half starts at grid column 3; the fixed column spacer added after the loop
        // sits in column 2.
        const int column = twoColumns && i >= rows ? 3 : 0;
        grid += cell(
            row, column,
            labelWidget(static_cast<int>(f.labelId), f.caption, static_cast<int>(f.editId), in), in,
            f.type == 'M');
        grid += cell(row, column + 1, editWidget(f, in), in);
        for (const Beside& b : kBeside)
            if (name == b.templateName && static_cast<int>(f.editId) == b.editId)
                grid += cell(row, column + 2, labelWidget(b.id, "", 0, in), in);
        if (f.type == 'M') ++memoRows;
        int& columnWidest = widest[column == 0 ? 0 : 1];
        // A memo counts as 360 px, its editor's minimum width.
        columnWidest = std::max(columnWidest, f.type == 'M' ? 360 : editPixels(shownChars(f)));
    }
    // The spacers go in row 0 only, since one widget is enough to give a grid column its width.
    if (twoColumns) grid += cell(0, 2, spacer("columnSpacer", 24, in, true), in);
    grid += cell(0, twoColumns ? 5 : 3, spacer("fieldSpacer", 10, in), in);

    int besideCount = 0;
    for (const Beside& b : kBeside) besideCount += name == b.templateName;
    // Dialog width: 140 per label column, plus the widest editor of each half, plus 24 between the
    // halves, plus 120 per static beside an editor, at least 400. One column whose widest editor
    // is 120 px gives max(400, 260) = 400.
    const int width = std::max(
        400, 140 + widest[0] + (twoColumns ? 24 + 140 + widest[1] : 0) + 120 * besideCount);
    // Seven rows with one memo give 108 + 7*28 + 80 = 384.
    const int height = 108 + rows * 28 + memoRows * 80;

    std::string ui;
    ui += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    ui += "<!-- Made by scripts/make_record_templates from the data dictionary. -->\n";
    ui += "<ui version=\"4.0\">\n <class>" + name + "</class>\n";
    ui += " <widget class=\"QDialog\" name=\"" + name + "\">\n";
    ui += "  <property name=\"geometry\"><rect><x>0</x><y>0</y><width>" + std::to_string(width) +
          "</width><height>" + std::to_string(height) + "</height></rect></property>\n";
    ui += "  <property name=\"windowTitle\"><string>" + kerto::markupEscaped(table.caption) +
          "</string></property>\n";
    ui += "  <layout class=\"QVBoxLayout\" name=\"mainLayout\">\n";
    ui += "   <property name=\"spacing\"><number>8</number></property>\n";
    for (const char* margin : {"leftMargin", "topMargin", "rightMargin", "bottomMargin"})
        ui += "   <property name=\"" + std::string(margin) + "\"><number>10</number></property>\n";
    ui += "   <item>\n    <layout class=\"QGridLayout\" name=\"fieldLayout\">\n";
    ui += "     <property name=\"horizontalSpacing\"><number>8</number></property>\n";
    ui += "     <property name=\"verticalSpacing\"><number>6</number></property>\n";
    ui += grid;
    ui += "    </layout>\n   </item>\n";
    // c701 is the message line; word wrap keeps long messages within the dialog's width.
    ui += "   <item>\n    <widget class=\"QLabel\" name=\"c701\">\n";
    ui += "     <property name=\"wordWrap\"><bool>true</bool></property>\n";
    ui += "    </widget>\n   </item>\n";
    ui += "   <item>\n    <layout class=\"QHBoxLayout\" name=\"buttonLayout\">\n";
    ui += "     <property name=\"spacing\"><number>6</number></property>\n";
    ui += "     <item>\n" + spacer("leadingSpacer", 40, "     ") + "     </item>\n";
    // The & marks the button's keyboard shortcut and is written as &amp; in the XML.
    ui += button(501, "&Rendben");
    ui += button(502, "&Mégse");
    ui += "    </layout>\n   </item>\n  </layout>\n </widget>\n <tabstops>\n";
    // Tab order follows field order, not grid position: in two columns it runs down the left half,
    // then the right half, then the two buttons.
    for (const FieldDef* f : fields)
        ui += "  <tabstop>c" + std::to_string(f->editId) + "</tabstop>\n";
    ui += "  <tabstop>c501</tabstop>\n  <tabstop>c502</tabstop>\n </tabstops>\n";
    ui += " <resources/>\n <connections/>\n</ui>\n";
    return ui;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_record_templates DIRECTORY\n";
        return 2;
    }
    const std::string directory = argv[1];
    int failures = 0;
    for (const char* name : kTemplates) {
        const TableDef* table = nullptr;
        for (int n = 0; n < kerto::kTableCount && !table; ++n)
            if (std::string(kerto::tableDef(n)->dialog) == name) table = kerto::tableDef(n);
        if (!table) {
            std::cerr << name << ": no table has this dialog\n";
            ++failures;
            continue;
        }
        const std::string path = directory + "/" + name + ".ui";
        // Binary mode writes "\n" line ends unchanged, so the files have the same bytes on every
        // platform.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << recordTemplate(name, *table);
        out.close();
        // Checked after close, so a failure while flushing the buffered output is caught too.
        if (!out) {
            std::cerr << path << ": cannot be written\n";
            ++failures;
        }
    }
    // Every template is tried even after a failure. Any failure gives exit status 1, while a usage
    // error gave 2.
    return failures == 0 ? 0 : 1;
}
