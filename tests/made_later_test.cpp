// Pictures and sounds made on worker threads: whoever reads one first gets the same result as a
// worker would have made, nothing is made twice, every app in the process shares one set, and
// names and sizes are there before any pixel or sample is.
#include "core/pictures.h"
#include "fx/sounds.h"
#include "home/ui_pictures.h"
#include "launcher/game.h"
#include "media/background.h"
#include "media/picture_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

namespace hd {
namespace {

bool samePixels(const Image& a, const Image& b) {
    return a.width() == b.width() && a.height() == b.height() &&
           std::equal(a.data(), a.data() + a.width() * a.height() * 4, b.data());
}

// A painting that counts its runs and notes the thread it ran on.
struct CountedPainting {
    std::atomic<int> runs{0};
    std::thread::id paintedOn;
    std::shared_ptr<Later<Image>> job(const std::function<Image()>& paint) {
        return std::make_shared<Later<Image>>([this, paint] {
            ++runs;
            paintedOn = std::this_thread::get_id();
            return paint();
        });
    }
};

std::function<Image()> recipeNamed(const std::string& name) {
    for (PictureRecipe& r : uiPictureRecipes())
        if (r.name == name) return r.paint;
    throw std::runtime_error("no picture " + name);
}

TEST(MadeLater, ReadBeforeAnyWorkerIsMadeOnTheCallerAsAWorkerMakesIt) {
    std::function<Image()> paint = recipeNamed("prize_wheel");
    CountedPainting here, there;
    auto early = here.job(paint); // never handed to a worker
    auto posted = there.job(paint);
    runInBackground({posted});
    const Image& mine = early->get();
    while (!posted->done()) // left to the worker, however busy it is
        std::this_thread::yield();
    const Image& theirs = posted->get();
    EXPECT_EQ(here.paintedOn, std::this_thread::get_id());
    EXPECT_NE(there.paintedOn, std::this_thread::get_id());
    EXPECT_TRUE(samePixels(mine, theirs));
    EXPECT_EQ(here.runs, 1);
    EXPECT_EQ(there.runs, 1);
    // Read again, it is not painted again.
    early->get();
    runInBackground({early});
    posted->get();
    EXPECT_EQ(here.runs + there.runs, 2);
}

TEST(MadeLater, AReaderWaitsForTheWorkerOnItAndNothingIsMadeTwice) {
    std::promise<void> started, release;
    std::shared_future<void> go = release.get_future().share();
    std::atomic<int> runs{0};
    auto job = std::make_shared<Later<int>>([&] {
        ++runs;
        started.set_value();
        go.wait();
        return 42;
    });
    runInBackground({job});
    started.get_future().wait(); // a worker is on it now
    EXPECT_FALSE(job->runIfWaiting());
    std::promise<int> read;
    std::thread reader([&] { read.set_value(job->get()); });
    EXPECT_FALSE(job->done());
    release.set_value();
    reader.join();
    EXPECT_EQ(read.get_future().get(), 42);
    EXPECT_EQ(runs, 1);
}

TEST(MadeLater, WhatAJobThrowsReachesEveryReader) {
    auto job = std::make_shared<Later<int>>([]() -> int { throw std::runtime_error("no paint"); });
    EXPECT_THROW(job->get(), std::runtime_error);
    EXPECT_TRUE(job->done());
    EXPECT_THROW(job->get(), std::runtime_error) << "the second reader hears it too";
}

TEST(MadeLater, NamesAndGivenSizesAreThereBeforeThePixels) {
    PictureLibrary library;
    CountedPainting counted;
    auto panel = counted.job(recipeNamed("ui_panel"));
    PictureRef ref = library.add("ui_panel", panel, glm::ivec2(192, 192));
    PictureRef plain = library.add("icon_play", counted.job(recipeNamed("icon_play")));
    EXPECT_EQ(library.find("ui_panel"), ref);
    EXPECT_EQ(library.dimensions(ref), glm::ivec2(192, 192));
    EXPECT_EQ(counted.runs, 0) << "a given size needs no painting";
    EXPECT_EQ(library.dimensions(plain), glm::ivec2(128, 128)) << "without one it paints";
    EXPECT_EQ(counted.runs, 1);
    ASSERT_NE(library.image(ref), nullptr);
    EXPECT_EQ(library.image(ref)->width(), 192);
    EXPECT_EQ(counted.runs, 2);
    EXPECT_FALSE(library.dimensions(PictureRef{7}));
}

TEST(MadeLater, AClipsLengthIsThereBeforeItsSamples) {
    std::atomic<int> runs{0};
    auto making = std::make_shared<Later<AudioClip>>([&] {
        ++runs;
        return AudioClip(std::vector<int16_t>(4410, 100), 44100);
    });
    AudioClip clip = AudioClip::madeLater(4410, 44100, making);
    EXPECT_FLOAT_EQ(clip.duration(), 0.1f);
    EXPECT_FALSE(clip.empty());
    EXPECT_EQ(runs, 0);
    ASSERT_EQ(clip.samples().size(), 4410u);
    EXPECT_EQ(clip.samples()[10], 100);
    EXPECT_EQ(runs, 1);
}

// A size or length given before the making must be the one made, or scenes would check slices
// against the wrong picture and runs time sounds by the wrong length.
TEST(MadeLater, SizesAndLengthsGivenUpFrontAreTheOnesMade) {
    std::vector<PictureRecipe> recipes = gamePictureRecipes();
    for (PictureRecipe& r : uiPictureRecipes())
        recipes.push_back(std::move(r));
    int given = 0;
    for (const PictureRecipe& r : recipes) {
        if (!r.size) continue;
        ++given;
        Image img = r.paint();
        EXPECT_EQ(glm::ivec2(img.width(), img.height()), *r.size) << r.name;
    }
    EXPECT_GE(given, static_cast<int>(std::size(kUiSlices))) << "every sliced picture";
    for (const SoundRecipe& r : gameSoundRecipes()) {
        if (r.samples) {
            EXPECT_EQ(r.make().size(), r.samples) << r.name;
        }
    }
}

TEST(MadeLater, AppsInOneProcessShareWhatIsMade) {
    auto a = makeGameApp(1, {540, 960});
    auto b = makeGameApp(2, {540, 960});
    for (const char* name : {"coin", "ui_panel", "ball_4"}) {
        const Image* first = a->pictures().image(a->pictures().find(name));
        ASSERT_NE(first, nullptr) << name;
        EXPECT_EQ(first, b->pictures().image(b->pictures().find(name))) << name;
    }
    for (const char* name : {"music", "coin"}) {
        const AudioClip* first = a->clips().clip(a->clips().find(name));
        const AudioClip* second = b->clips().clip(b->clips().find(name));
        ASSERT_TRUE(first && second) << name;
        EXPECT_EQ(first->samples().data(), second->samples().data()) << name;
    }
}

// With no workers (a browser page) the jobs wait for the loop to run them between frames: in
// the order posted, a slice at a time, skipping those a reader already made.
TEST(MadeLater, AQueueWithoutWorkersRunsItsJobsInSlicesBetweenFrames) {
    JobQueue queue(0);
    std::vector<int> ran;
    std::vector<std::shared_ptr<Later<int>>> jobs;
    for (int i = 0; i < 4; ++i)
        jobs.push_back(std::make_shared<Later<int>>([&ran, i] {
            ran.push_back(i);
            return i;
        }));
    queue.post({jobs.begin(), jobs.end()});
    EXPECT_TRUE(ran.empty()); // nothing runs by itself

    // No time to spare still runs one, so a slow job cannot hold up the rest for good.
    EXPECT_TRUE(queue.runFor(std::chrono::seconds(0)));
    EXPECT_EQ(ran, std::vector<int>{0});

    EXPECT_EQ(jobs[2]->get(), 2); // a frame needed it: made at once, on the reader
    EXPECT_FALSE(queue.runFor(std::chrono::seconds(10)));
    EXPECT_EQ(ran, (std::vector<int>{0, 2, 1, 3}));
    EXPECT_FALSE(queue.runFor(std::chrono::seconds(10))); // nothing left, nothing again
    EXPECT_EQ(ran.size(), 4u);
}

} // namespace
} // namespace hd
