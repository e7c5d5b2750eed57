// Test helper: GoogleTest's name for each case of a parameterised suite.
#ifndef QENT_TEST_CASE_NAME_H
#define QENT_TEST_CASE_NAME_H

#include <string>

#include <gtest/gtest.h>

namespace qent::test {

// Names each case by its `name` field, so that a failure and --gtest_filter speak of the case's
// name and not of its number. Give `test::CaseName()` as the last argument of
// INSTANTIATE_TEST_SUITE_P, for a table of any case type.
struct CaseName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& each) const {
        return std::string(each.param.name);
    }
};

}  // namespace qent::test

#endif
