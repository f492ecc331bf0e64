/*
 * Tests the global store that maps names to values. Names are matched on their first ten
 * characters, and the match is case-sensitive. A missing name reads as empty text, while a name
 * registered with a default value reads as null. Setting a value returns the previous one, and the
 * empty name clears everything. Text buffers are shared between every holder, and objects are
 * either borrowed or shared with the store. The fixture clears the store before and after each
 * test so that no value carries over to the next one.
 */
#include "rtl/named_values.h"

#include <gtest/gtest.h>

namespace kerto {
namespace {

class NamedValues : public ::testing::Test {
  protected:
    // A default NamedValue stored under the empty name clears the whole store, as
    // EmptyNameClearsTheWholeStore shows.
    void SetUp() override { setValue("", {}); }
    void TearDown() override { setValue("", {}); }
};

// "STATUSBARMSG" is stored under its first ten characters, "STATUSBARM", so any name whose first
// ten characters are those finds it. "STATUSBAR" has nine characters and is a separate key.
TEST_F(NamedValues, LookupMatchesOnTheFirstTenCharacters) {
    const NamedValue message = NamedValue::ofText("kész");
    const NamedValue bar = NamedValue::ofText("bar");
    setValue("STATUSBARMSG", message);
    setValue("STATUSBAR", bar);

    struct Case {
        const char* name;
        const NamedValue* expected;  // null: not found
    };
    // Worked through: "STATUSBARMSGXYZ" cut to ten is "STATUSBARM", which is found. "STATUSBARN"
    // differs in its tenth character and is not found. "statusbarm" is not found because case
    // counts.
    const Case cases[] = {
        {"STATUSBARMSG", &message},    {"STATUSBARM", &message}, {"STATUSBARMX", &message},
        {"STATUSBARMSGXYZ", &message}, {"STATUSBAR", &bar},      {"STATUSBARN", nullptr},
        {"statusbarm", nullptr},
    };
    for (const auto& c : cases) {
        const NamedValue found = getValue(c.name);
        if (c.expected) {
            EXPECT_EQ(found, *c.expected) << c.name;
        } else {
            // A failed lookup is checked as empty text rather than by comparing with a NamedValue.
            EXPECT_TRUE(found.isText()) << c.name;
            EXPECT_EQ(found.text(), "") << c.name;
        }
    }
}

// Removal cuts the stored name but compares the name to remove as given. Removing "STATUSBARMSG"
// (twelve characters) therefore misses the stored "STATUSBARM" and returns 0.
TEST_F(NamedValues, RemovalComparesTheStoredCutName) {
    struct Case {
        const char* stored;
        const char* removeAs;
        int removed;
    };
    const Case cases[] = {
        {"STATUSBARMSG", "STATUSBARMSG", 0},
        {"STATUSBARMSG", "STATUSBARM", 1},
        {"STATUSBARMSG", "STATUSBAR", 0},
        {"STATUSBARMSG", "statusbarm", 0},
        {"USERID", "USERID", 1},
        {"ÁRVÍZTŰRŐTÜKÖR", "ÁRVÍZTŰRŐT", 1},  // ten characters, not ten bytes
    };
    for (const auto& c : cases) {
        // Each case starts from an empty store, so a value left by the previous case cannot be
        // matched.
        setValue("", {});
        setValue(c.stored, NamedValue::ofText("x"));
        EXPECT_EQ(removeValue(c.removeAs, 'P'), c.removed) << c.stored << " / " << c.removeAs;
        // The lookup uses the full stored name, which is cut to ten characters again, so it finds
        // the value whenever the removal returned 0.
        EXPECT_EQ(getValue(c.stored).text(), c.removed ? "" : "x") << c.stored;
    }
}

// A missing name reads as empty text rather than null, and it has no text buffer. A name set to a
// default NamedValue is kept and reads as null, but textValue still gives "".
TEST_F(NamedValues, MissingNameGivesAnEmptyTextButARegisteredNullStaysNull) {
    const NamedValue missing = getValue("NINCSILYEN");
    EXPECT_FALSE(missing.isNull());
    EXPECT_TRUE(missing.isText());
    EXPECT_EQ(missing.text(), "");
    EXPECT_EQ(textValue("NINCSILYEN"), "");
    EXPECT_EQ(textBuffer("NINCSILYEN"), nullptr);

    setValue("TRANSLATE", {});
    EXPECT_TRUE(getValue("TRANSLATE").isNull());
    EXPECT_EQ(textValue("TRANSLATE"), "");
}

TEST_F(NamedValues, SetReturnsThePreviousValue) {
    const NamedValue first = NamedValue::ofText("first");
    const NamedValue second = NamedValue::ofText("second");
    // A first set returns a null value, unlike getValue of a missing name, which gives empty text.
    EXPECT_TRUE(setValue("ALIAS", first).isNull());
    EXPECT_EQ(setValue("ALIAS", second), first);
    EXPECT_EQ(getValue("ALIAS"), second);
}

TEST_F(NamedValues, EmptyNameClearsTheWholeStore) {
    setValue("USERID", NamedValue::ofText("ADMIN"));
    setValue("ALIAS", NamedValue::ofText("kerto.db"));
    // With the empty name, the given value is ignored and the result is empty text.
    const NamedValue cleared = setValue("", NamedValue::ofText("ignored"));
    EXPECT_TRUE(cleared.isText());
    EXPECT_EQ(cleared.text(), "");
    EXPECT_EQ(textValue("USERID"), "");

    setValue("USERID", NamedValue::ofText("ADMIN"));
    // removeValue with the empty name also clears everything and counts as one removal.
    EXPECT_EQ(removeValue("", 'C'), 1);
    EXPECT_EQ(textValue("USERID"), "");
}

// setText returns one buffer that textBuffer hands to every reader. A later setText writes into
// that same buffer instead of replacing it, so every holder sees each change.
TEST_F(NamedValues, LiveBufferIsSeenByEveryReader) {
    const auto registered = setText("TMP_DIR", "/tmp/a/");
    const auto reader = textBuffer("TMP_DIR");
    ASSERT_EQ(reader, registered);

    setText("TMP_DIR", "/tmp/b/");
    EXPECT_EQ(*reader, "/tmp/b/");
    EXPECT_EQ(textBuffer("TMP_DIR"), registered);

    *registered = "/tmp/c/";  // a writer holding the buffer
    EXPECT_EQ(textValue("TMP_DIR"), "/tmp/c/");
}

// An object stored with ofObject is only borrowed: removing it leaves the int untouched. An object
// stored with ofOwned shares ownership, so the weak_ptr expires once the store drops the last
// reference.
TEST_F(NamedValues, ObjectsAreBorrowedOrSharedAndFreedByTheirLastOwner) {
    int connection = 42;
    setValue("MYCONNECT", NamedValue::ofObject(&connection));
    EXPECT_EQ(objectValue<int>("MYCONNECT"), &connection);
    EXPECT_EQ(objectValue<int>("NINCSILYEN"), nullptr);
    EXPECT_EQ(removeValue("MYCONNECT", 'P'), 1);
    EXPECT_EQ(connection, 42);

    auto bitmap = std::make_shared<int>(7);
    std::weak_ptr<int> watch = bitmap;
    setValue("HATTER", NamedValue::ofOwned(std::move(bitmap)));
    EXPECT_EQ(*objectValue<int>("HATTER"), 7);
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(removeValue("HATTER", 'O'), 1);
    EXPECT_TRUE(watch.expired());

    auto kept = std::make_shared<int>(8);
    setValue("OS", NamedValue::ofOwned(kept));
    EXPECT_EQ(removeValue("OS", 'P'), 1);
    EXPECT_EQ(*kept, 8);  // its other owner still holds it
}

}  // namespace
}  // namespace kerto
