#include "platform/sim/SimReviewService.h"

#include <gtest/gtest.h>

#include "engine/Runtime.h"

using Platform::ReviewErrorCode;

TEST(SimReviewService, CompletesOnALaterFrameWithTheScriptedOutcome) {
    Engine::Runtime runtime;
    runtime.Start();
    Platform::Records records;
    Platform::Sim::SimReviewService review(records);

    auto client = review.CreateClient();
    std::vector<std::string> events;
    client->RequestReviewFlow(
        [&](ReviewErrorCode code, std::shared_ptr<Platform::ReviewInfo> info) {
            events.push_back(std::string("info ") + Platform::ReviewErrorCodeName(code));
            ASSERT_TRUE(info);
            client->LaunchReviewFlow(
                info, [&](ReviewErrorCode c, std::shared_ptr<Platform::ReviewResult>) {
                    events.push_back(std::string("flow ") + Platform::ReviewErrorCodeName(c));
                });
        });
    EXPECT_TRUE(events.empty());
    runtime.RunFrame();
    EXPECT_EQ(events, std::vector<std::string>{"info NoError"});
    runtime.RunFrame();
    EXPECT_EQ(events, (std::vector<std::string>{"info NoError", "flow NoError"}));

    review.SetInfoOutcome(ReviewErrorCode::PlayStoreNotFound);
    review.CreateClient()->RequestReviewFlow([&](ReviewErrorCode code, auto info) {
        events.push_back(std::string("info ") + Platform::ReviewErrorCodeName(code) +
                         (info ? " with info" : ""));
    });
    runtime.RunFrame();
    EXPECT_EQ(events.back(), "info PlayStoreNotFound");
    EXPECT_EQ(records.reviewsRequested, 2);
    EXPECT_EQ(records.reviewsLaunched, 1);
}

TEST(ReviewErrorCode, NamesReadBack) {
    for (auto code : {ReviewErrorCode::NoError, ReviewErrorCode::PlayStoreNotFound,
                      ReviewErrorCode::InvalidRequest, ReviewErrorCode::InternalError}) {
        ReviewErrorCode back{};
        ASSERT_TRUE(Platform::ParseReviewErrorCode(Platform::ReviewErrorCodeName(code), back));
        EXPECT_EQ(back, code);
    }
    ReviewErrorCode unused;
    EXPECT_FALSE(Platform::ParseReviewErrorCode("Nope", unused));
}
