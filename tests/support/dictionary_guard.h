// Keeps the data dictionary's hook slots as they were: tests that bind hooks into it put the
// slots back when they end, so that other tests of the same program see an unbound dictionary.
#pragma once

#include <vector>

#include "dict/dictionary.h"

namespace kerto::test {

class DictionaryGuard {
  public:
    DictionaryGuard() {
        for (int t = 0; t < kTableCount; ++t) {
            tables_.push_back(*mutableTableDef(t));
            for (int n = 0; n < fieldCount(t); ++n) {
                const FieldDef* f = mutableField(t, n);
                fields_.push_back({f->when, f->valid, f->help});
            }
        }
    }
    ~DictionaryGuard() {
        std::size_t k = 0;
        for (int t = 0; t < kTableCount; ++t) {
            *mutableTableDef(t) = tables_[static_cast<std::size_t>(t)];
            for (int n = 0; n < fieldCount(t); ++n, ++k) {
                FieldDef* f = mutableField(t, n);
                f->when = fields_[k].when;
                f->valid = fields_[k].valid;
                f->help = fields_[k].help;
            }
        }
    }
    DictionaryGuard(const DictionaryGuard&) = delete;
    DictionaryGuard& operator=(const DictionaryGuard&) = delete;

  private:
    struct Hooks {
        FieldHook when, valid, help;
    };
    std::vector<TableDef> tables_;
    std::vector<Hooks> fields_;
};

}  // namespace kerto::test
