/* SQL functions that the program's statements use and SQLite lacks (they exist on
 * MySQL and MariaDB), so that the same SQL text runs on both. Loaded by the SQLite ODBC
 * driver through its LoadExt option. */
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include <stdlib.h>
#include <string.h>
#include <time.h>

/* Year, month or day of a date text "YYYY-MM-DD" (a time may follow); NULL for NULL. */
static void datePart(sqlite3_context* ctx, sqlite3_value* v, int start, int length) {
    const unsigned char* s;
    char digits[8];
    int i;
    if (sqlite3_value_type(v) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    s = sqlite3_value_text(v);
    if (!s || (int)strlen((const char*)s) < start + length) {
        sqlite3_result_null(ctx);
        return;
    }
    for (i = 0; i < length; ++i) {
        if (s[start + i] < '0' || s[start + i] > '9') {
            sqlite3_result_null(ctx);
            return;
        }
        digits[i] = (char)s[start + i];
    }
    digits[length] = 0;
    sqlite3_result_int(ctx, atoi(digits));
}

static void yearFunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    (void)argc;
    datePart(ctx, argv[0], 0, 4);
}
static void monthFunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    (void)argc;
    datePart(ctx, argv[0], 5, 2);
}
static void dayFunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    (void)argc;
    datePart(ctx, argv[0], 8, 2);
}

/* Byte offset of the n-th UTF-8 character (or the length when the text is shorter). */
static int charOffset(const unsigned char* s, int bytes, int n) {
    int i = 0, chars = 0;
    while (i < bytes) {
        if ((s[i] & 0xC0) != 0x80) {
            if (chars == n) return i;
            ++chars;
        }
        ++i;
    }
    return bytes;
}

static int charCount(const unsigned char* s, int bytes) {
    int i, chars = 0;
    for (i = 0; i < bytes; ++i)
        if ((s[i] & 0xC0) != 0x80) ++chars;
    return chars;
}

static void leftFunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const unsigned char* s;
    int bytes, n;
    (void)argc;
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    s = sqlite3_value_text(argv[0]);
    bytes = sqlite3_value_bytes(argv[0]);
    n = sqlite3_value_int(argv[1]);
    if (n < 0) n = 0;
    sqlite3_result_text(ctx, (const char*)s, charOffset(s, bytes, n), SQLITE_TRANSIENT);
}

static void rightFunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const unsigned char* s;
    int bytes, n, total, from;
    (void)argc;
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    s = sqlite3_value_text(argv[0]);
    bytes = sqlite3_value_bytes(argv[0]);
    n = sqlite3_value_int(argv[1]);
    total = charCount(s, bytes);
    if (n < 0) n = 0;
    if (n > total) n = total;
    from = charOffset(s, bytes, total - n);
    sqlite3_result_text(ctx, (const char*)s + from, bytes - from, SQLITE_TRANSIENT);
}

/* MySQL's CONCAT: NULL when any argument is NULL. */
static void concatFunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    sqlite3_str* out = sqlite3_str_new(sqlite3_context_db_handle(ctx));
    int i;
    for (i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_free(sqlite3_str_finish(out));
            sqlite3_result_null(ctx);
            return;
        }
        sqlite3_str_appendall(out, (const char*)sqlite3_value_text(argv[i]));
    }
    {
        int length = sqlite3_str_length(out);
        char* text = sqlite3_str_finish(out);
        sqlite3_result_text(ctx, text ? text : "", text ? length : 0, sqlite3_free);
    }
}

static void ifFunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    (void)argc;
    int truth = sqlite3_value_type(argv[0]) != SQLITE_NULL && sqlite3_value_double(argv[0]) != 0.0;
    sqlite3_result_value(ctx, truth ? argv[1] : argv[2]);
}

static void nowText(sqlite3_context* ctx, const char* format) {
    char buffer[32];
    time_t t = time(NULL);
    struct tm local;
    localtime_r(&t, &local);
    strftime(buffer, sizeof buffer, format, &local);
    sqlite3_result_text(ctx, buffer, -1, SQLITE_TRANSIENT);
}

static void curdateFunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    (void)argc;
    (void)argv;
    nowText(ctx, "%Y-%m-%d");
}

static void nowFunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    (void)argc;
    (void)argv;
    nowText(ctx, "%Y-%m-%d %H:%M:%S");
}

#ifdef _WIN32
__declspec(dllexport)
#endif
int sqlite3_extension_init(sqlite3* db, char** error, const sqlite3_api_routines* api) {
    static const struct {
        const char* name;
        int args;
        int deterministic;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    } functions[] = {
        {"year", 1, 1, yearFunc},   {"month", 1, 1, monthFunc},   {"day", 1, 1, dayFunc},
        {"dayofmonth", 1, 1, dayFunc}, {"left", 2, 1, leftFunc},   {"right", 2, 1, rightFunc},
        {"concat", -1, 1, concatFunc}, {"if", 3, 1, ifFunc},       {"curdate", 0, 0, curdateFunc},
        {"now", 0, 0, nowFunc},
    };
    size_t i;
    int rc = SQLITE_OK;
    (void)error;
    SQLITE_EXTENSION_INIT2(api);
    /* A name in double quotes that no column has is an error, as on every other database,
       not a string: a list over a missing column says so instead of showing its name. */
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, (int*)0);
    for (i = 0; i < sizeof functions / sizeof functions[0] && rc == SQLITE_OK; ++i) {
        int flags = SQLITE_UTF8 | (functions[i].deterministic ? SQLITE_DETERMINISTIC : 0);
        rc = sqlite3_create_function(db, functions[i].name, functions[i].args, flags, 0,
                                     functions[i].fn, 0, 0);
    }
    return rc;
}
