#pragma once
// A row of the writers' table runs inside a fixture of the writer's own
// test folder (VoucherTest, SaleTest, YearEndTest, ...), set up afresh for
// the row: the same masters and helpers the writer's own tests use.
#include <gtest/gtest.h>

template <class F>
struct InFixture : F {
    void TestBody() override {}
    using F::SetUp;
    using F::TearDown;
    using F::boxes;
    using F::folder;
    using F::file;
};

// Sets the fixture up, runs body on it and tears it down.
template <class F, class Body>
void WithFixture(Body&& body)
{
    InFixture<F> f;
    f.SetUp();
    if (!::testing::Test::HasFatalFailure()) body(f);
    f.TearDown();
}
