#include "browse/lookup_hooks.h"

#include <array>
#include <cstdlib>
#include <utility>

#include "browse/delete_checks.h"
#include "browse/description.h"
#include "db/connection.h"
#include "db/cursor.h"
#include "db/parameters.h"
#include "db/return_codes.h"
#include "db/sql_text.h"
#include "forms/form.h"
#include "forms/record_form.h"
#include "platform/user_io.h"
#include "rtl/format.h"
#include "rtl/utf8.h"

namespace kerto {
namespace {

LookupServices services;

constexpr LookupLayout kLayouts[] = {
    {"FK", kT004, 0},      {"KN", kT101, 0},        {"KH", kT102, 0},        {"KV", kT104, 0},
    {"ÁFA", kT106, 2},     {"ÁFA KÓD", kT106, 0},   {"BIZID", kT107, 0},     {"RAKTÁR", kT108, 0},
    {"VTSZ", kT109, 0},    {"TERMÉKNÉV", kT110, 1}, {"VEVŐKÓD", kT111, 0},   {"VEVŐNÉV", kT111, 1},
    {"FIZMÓD", kT112, 0},  {"FŐCSOPORT", kT114, 0}, {"ALCSOPORT", kT115, 1}, {"KARTYA", kT117, 0},
    {"AUTOTIP", kT120, 0},
};
constexpr std::size_t kLayoutCount = sizeof kLayouts / sizeof kLayouts[0];

template <std::size_t N>
int layoutLookup(Form* form) {
    return openLookup(form, kLayouts[N].name, kLayouts[N].table, kLayouts[N].flags);
}

template <std::size_t... I>
constexpr std::array<FieldHook, sizeof...(I)> makeLayoutHooks(std::index_sequence<I...>) {
    return {&layoutLookup<I>...};
}

constexpr auto kLayoutHooks = makeLayoutHooks(std::make_index_sequence<kLayoutCount>{});

FormField* currentField(Form* form) {
    if (!form || form->current < 0 || form->current >= form->fieldCount()) return nullptr;
    return &form->fields[static_cast<std::size_t>(form->current)];
}

// The name of the column a lookup returns: the (flags + 1)th of those forms show.
std::string returnedColumn(int table, int flags) {
    const TableDef* def = tableDef(table);
    int shown = 0;
    for (const FieldDef* f = def ? def->fields : nullptr; f && f->type != 0; ++f)
        if (f->inForm == 1 && shown++ == flags) return f->name;
    return {};
}

// The lookup table's append form, as the generic record form opens it from a browser; it
// notes the returned column of every record the user stores.
class AppendSource : public RecordSource {
  public:
    AppendSource(Connection& connection, const SystemParameters* parameters, int table,
                 std::string column)
        : connection_(connection),
          parameters_(parameters),
          table_(table),
          column_(std::move(column)) {
        const std::string& q = connection.quoteChar();
        cursor_ =
            connection.openCursor("select * from " + q + tableName(table) + q + " where 1 = 0");
    }
    ~AppendSource() override { connection_.closeCursor(cursor_); }

    int tableNumber() const override { return table_; }
    Cursor* cursor() override { return cursor_; }
    bool hasCurrentRow() const override { return false; }
    std::string columnValue(const std::string&) const override { return {}; }
    // The form starts with what the user had typed into the asking field, in the column that
    // goes back to it.
    void startWith(std::string typed) { typed_ = std::move(typed); }

    void prepareForm(Form& form) override {
        form.parameters = parameters_;
        FormHook init = form.onInit;
        form.onInit = [this, init](Form* f) {
            FormField* field = f->field(column_);
            if (field && !typed_.empty()) field->value = typed_;
            return init ? init(f) : 1;
        };
        FormHook save = form.onSave;
        form.onSave = [this, save](Form* f) {
            const FormField* field = f->field(column_);
            const std::string typed = field ? field->value : std::string();
            const int result = save ? save(f) : 0;
            // A stored record leaves the form empty for the next one; a failed save keeps it.
            field = f->field(column_);
            if (!typed.empty() && field && field->value.empty()) stored_ = typed;
            return result;
        };
    }
    void afterForm(Form&, int) override {}

    const std::string& stored() const { return stored_; }

  private:
    Connection& connection_;
    const SystemParameters* parameters_;
    int table_;
    std::string column_;
    Cursor* cursor_ = nullptr;
    std::string typed_;
    std::string stored_;
};

// Whether a field of the form may append to the lookup's table at all: not to the form's own
// table, and only with "ONLINEAPP" on in the session's parameters (without them nobody is known
// to ask the right of).
bool appendOffered(const Form& form, int table) {
    return table != form.table && form.parameters && form.parameters->appendFromLookups;
}

// The lookup table's append form, starting from the typed text; the returned column of the
// record stored there, empty when none was (or the user may not append, which is said).
std::string appendRow(Connection& connection, const SystemParameters& parameters, int table,
                      int flags, const std::string& typed) {
    if (!services.appendAllowed || !services.appendAllowed(connection, parameters.user, table)) {
        userIo().message(kMessageTitle, kNoAppendRight);
        return {};
    }
    AppendSource source(connection, &parameters, table, returnedColumn(table, flags));
    source.startWith(trim(typed));
    recordForm(source, kFormAppend);
    return trimRight(source.stored());
}

int appendThroughLookup(Form* form, int table, int flags) {
    if (!appendOffered(*form, table)) return 1;
    // The index of the field survives the nested form; the reference may not.
    const int index = form->current;
    const std::string typed = form->fields[static_cast<std::size_t>(index)].value;
    const std::string stored = appendRow(*form->connection, *form->parameters, table, flags, typed);
    form->current = index;
    if (!stored.empty()) form->fields[static_cast<std::size_t>(index)].value = stored;
    return 1;
}

}  // namespace

int openLookup(Form* form, std::string_view layout, int table, int flags) {
    FormField* field = currentField(form);
    if (!field || !form->connection) return 1;
    Connection& connection = *form->connection;
    const Modifiers modifiers = form->keyModifiers;
    if (modifiers.ctrl) {
        showDescription(connection, form->parameters, std::string(layout));
        return 1;
    }
    if (modifiers.shift) return appendThroughLookup(form, table, flags);
    // Insert in the lookup appends as Shift+F1 does, from what the field holds now.
    LookupAppend append;
    if (appendOffered(*form, table))
        append = [&connection, parameters = form->parameters, table, flags, typed = field->value] {
            return appendRow(connection, *parameters, table, flags, typed);
        };
    const int index = form->current;
    const std::string chosen =
        openTableLookup(connection, table, flags + 1, true, "", {}, append);
    form->current = index;
    if (!chosen.empty()) form->fields[static_cast<std::size_t>(index)].value = trimRight(chosen);
    return 1;
}

const std::vector<LookupLayout>& lookupLayouts() {
    static const std::vector<LookupLayout> layouts(std::begin(kLayouts), std::end(kLayouts));
    return layouts;
}

FieldHook layoutHook(std::string_view layout) {
    for (std::size_t i = 0; i < kLayoutCount; ++i)
        if (layout == kLayouts[i].name) return kLayoutHooks[i];
    return nullptr;
}

std::string activeItemFilter(Connection& connection, const std::string& typed) {
    const std::string& q = connection.quoteChar();
    const std::string active = rewriteQuotes("`T110_28` = 'I'", q);
    const std::string text = trim(typed);
    if (text.empty()) return active;
    const std::string prefix =
        fillCondition("left(`T110_01`, " + std::to_string(charCount(text)) + ") = '%s'", {text},
                      q) +
        " and " + active;
    // One row is enough to know; a query that fails counts as none.
    std::string found;
    if (odbcOk(connection.queryValue(
            "select 1 from " + q + "t110" + q + " where " + prefix + " limit 1", found)))
        return prefix;
    return likeContains(q + "T110_02" + q, text) + " and " + active;
}

int lookupActiveItem(Form* form) {
    FormField* field = currentField(form);
    if (!field || !form->connection) return 1;
    const std::string chosen = openTableLookup(*form->connection, kT110, 1, true,
                                               activeItemFilter(*form->connection, field->value));
    if (!chosen.empty()) field->value = trimRight(chosen);
    return 1;
}

int lookupRemark(Form* form) {
    FormField* field = currentField(form);
    if (!field || !form->connection) return 1;
    const std::string chosen = openTableLookup(*form->connection, kT113, 1, true, "");
    if (!chosen.empty()) field->value = trimRight(chosen);
    return 1;
}

void bindLookupHooks(const LookupServices& given) {
    services = given;
    setUserDeletion(given.deleteUser);
    for (int table = 0; table < kTableCount; ++table) {
        for (int n = 0; n < fieldCount(table); ++n) {
            FieldDef* field = mutableField(table, n);
            const std::string_view lookup = field->lookup ? field->lookup : "";
            // The dictionary writes a layout as its table and its name: t108 "RAKTÁR".
            const std::size_t open = lookup.find('"');
            const std::size_t close = lookup.rfind('"');
            if (open != std::string_view::npos && close > open) {
                if (FieldHook hook = layoutHook(lookup.substr(open + 1, close - open - 1)))
                    field->help = hook;
            } else if (lookup == "t110 by code") {
                field->help = lookupActiveItem;
            } else if (lookup == "t113 remark texts" && table == kT113) {
                field->help = lookupRemark;
            }
        }
    }
    bindDeleteChecks();
    registerLookupActions();
}

}  // namespace kerto
