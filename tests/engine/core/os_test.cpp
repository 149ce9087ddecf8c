#include "engine/core/os.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Os;

// A scope sets the user part of the command line and at its end gives back the one before it,
// nested scopes too, whatever was set inside.
TEST(Os, ScopedUserArgsGiveBackTheOnesBefore) {
    using Args = std::vector<std::string>;
    const Args before = Os::user_args();
    {
        engine::ScopedUserArgs scope({"--autoplay"});
        EXPECT_EQ(Os::user_args(), Args{"--autoplay"});
        {
            engine::ScopedUserArgs nested({"--qa-tree", "--locale=fa"});
            EXPECT_EQ(Os::user_args(), (Args{"--qa-tree", "--locale=fa"}));
            Os::set_user_args({"--level=n02"});
        }
        EXPECT_EQ(Os::user_args(), Args{"--autoplay"});
    }
    EXPECT_EQ(Os::user_args(), before);
}
