// Fixture of the host tests that drive the headless host with a delegate of their own: the host
// started with `delegate` (the host owns it from then on), and the host's platform.
#pragma once

#include <gtest/gtest.h>

#include "host/headless.h"

template <class Delegate>
class HostTest : public ::testing::Test {
protected:
    void SetUp() override { host.StartWithDelegate(delegate); }

    VxHeadlessGame host;
    HeadlessPlatform& platform = host.Platform();
    Delegate* delegate = new Delegate();
};
