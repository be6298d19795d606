/*
 * Grows the shaft a little each frame: at most one chunk and one pair of borders, plus pickups. A
 * frame first builds the waiting copies the view has come near, then makes its random draws, then
 * places from them. Chunks and pickups take their height from locationY, borders from a depth of
 * their own, and all go through place, which builds a copy or queues it by height. The shared
 * chunk count decides which kinds may come and when a burst is full.
 */
#include "core/instantiate_box.h"

#include <limits>
#include <memory>

namespace hd {

void InstantiateBox::fields(FieldBinder& f) {
    f("boxesGeneral", boxesGeneral);
    f("bladeBox", bladeBox);
    f("doubleBox", doubleBox);
    f("spikeManBox", spikeManBox);
    f("swingBladeBox", swingBladeBox);
    f("ledBox", ledBox);
    f("stairBox", stairBox);
    f("coin2x2", coin2x2);
    f("coin3x3", coin3x3);
    f("coinDiamond", coinDiamond);
    f("coinKestro", coinKestro);
    f("borderHL", borderHL);
    f("borderHR", borderHR);
    f("magnetOBJ", magnetOBJ);
    f("doubleCoinObj", doubleCoinObj);
    f("diamondGem", diamondGem);
    f("touchBoxes", touchBoxes);
}

// The chunk count sits in the app's shared state and outlives this object, so it is zeroed here;
// otherwise a new run would begin with the later kinds and wrong chunk indices.
void InstantiateBox::onFirstFrame() {
    boxGeneralProbability = 35;
    boxBladeProbability = 45;
    boxDoubleProbability = 85;
    boxLedProbability = 100;
    boxSwingProbablity = 95;
    boxSpikeManProbability = 70;
    boxStairProbability = 60;
    coin2x2Probability = 10;
    coin3x3Probability = 15;
    coinDiamondProbability = 25;
    coinKestroProbability = 28;
    borderHYPosition = -4;
    noOfBorderH = 10;
    noOfBorderCreated = 0;
    shared().InstantiateBox.boxesNumber = 0;
    if (GameObject* boxes = touchBoxes.get())
        boxes->setActive(shared().universalData.touchHelperOn == 1);
}

void InstantiateBox::onFrame() {
    buildWhatIsNear();
    drawKindBand();
    drawOthers();
    if (shared().InstantiateBox.boxesNumber < numberOfBoxes) placeChunkByDraw();
    if (noOfBorderCreated < noOfBorderH) CreateHBorder();
    // Filling a burst makes the two numbers equal, so the frame that places its last chunk adds no
    // pickups, nor do the idle frames after it.
    if (shared().InstantiateBox.boxesNumber != numberOfBoxes) placePickups();
    extendWhenNear();
}

// More kinds join as more chunks have been placed; the template indices of the spike-man
// and swinging-blade chunks widen later still. 110 belongs to the last band.
void InstantiateBox::drawKindBand() {
    // Each upper limit stops one short of a threshold and so shuts out the kinds beyond it: at n =
    // 12 it is 44, which leaves only general and blade chunks.
    int n = shared().InstantiateBox.boxesNumber;
    int upper;
    if (n < 10) {
        upper = 34;
    } else if (n < 15) {
        upper = 44;
    } else if (n < 25) {
        upper = 59;
    } else {
        upper = n < 35 ? 69 : n < 50 ? 84 : n < 60 ? 94 : 99;
        int spikeTop = n < 70 ? 0 : n < 80 ? 1 : n < 90 ? 2 : 3;
        randSpikeManBox = spikeTop == 0 ? 0 : random().range(0, spikeTop);
        if (n >= 50) {
            int swingTop = n < 100 ? 0 : n < 110 ? 1 : 2;
            randSwingBladeBox = swingTop == 0 ? 0 : random().range(0, swingTop);
        }
    }
    percentageRandom = random().range(0, upper);
}

void InstantiateBox::drawOthers() {
    // Drawn every frame, used or not, and in this order; moving or skipping one shifts every later
    // draw from the same stream.
    coinProbability = random().range(0, 99);
    randomMagnetProbability = random().range(0, 99);
    randDoubleBox = random().range(0, 4);
    magnetXPos = random().range(-1.65f, 1.35f);
    coin2x2XPos = random().range(-1.65f, 1.35f);
    coin3x3XPos = random().range(-1.35f, 1.35f);
    coinDiamondXPos = random().range(-1.75f, 1.15f);
    coinKestroXPos = random().range(0.2f, 0.8f);
}

// Strict comparisons throughout: a draw of 0 or on a threshold places nothing this frame.
void InstantiateBox::placeChunkByDraw() {
    int r = percentageRandom;
    // With 35 and 45 as neighbours, 40 gives a blade chunk and 45 gives none. Count and depth then
    // stay put, so the next frame draws again for the same place.
    if (0 < r && r < boxGeneralProbability)
        BoxesGeneralCreated();
    else if (boxGeneralProbability < r && r < boxBladeProbability)
        BladeBoxCreated();
    else if (boxBladeProbability < r && r < boxStairProbability)
        StairBoxCreated();
    else if (boxStairProbability < r && r < boxSpikeManProbability)
        SpikeManBoxCreated();
    else if (boxSpikeManProbability < r && r < boxDoubleProbability)
        BoxesDoubleCreated();
    else if (boxDoubleProbability < r && r < boxSwingProbablity)
        SwingBoxCreated();
    else if (boxSwingProbablity < r && r < boxLedProbability)
        LedBoxCreated();
}

// Counted after it is built: while it is built, the count is the new chunk's own index.
void InstantiateBox::placeChunk(TemplateRef t, ChunkKind kind) {
    // Chunk 3 finds locationY at 6 and stands at y = -5. Depth and count move on even when the
    // template is missing, which keeps later chunks at their proper heights.
    place(t, {0, kFirstChunkY - locationY}, shared().InstantiateBox.boxesNumber);
    locationY += kChunkHeight;
    shared().InstantiateBox.boxesNumber += 1;
    app().context<LevelStats>().chunksPlaced[static_cast<int>(kind)] += 1;
}

void InstantiateBox::place(TemplateRef t, vec2 at, int chunk) {
    // A missing template in the scene leaves a gap rather than stopping the run.
    if (!t) return;
    // The seed is taken now even if the copy has to wait, so the generator's own stream does not
    // depend on where the view is.
    Waiting w{t, {at.x, at.y, 0}, transform().rotation(), chunk, random().next()};
    if (at.y >= buildLine())
        build(w);
    else
        waiting_.emplace(at.y, w);
}

// A chunk's parts read the chunk count while they are built as the chunk's own index, as
// they do when it is built the moment it is placed.
void InstantiateBox::build(const Waiting& w) {
    int& count = shared().InstantiateBox.boxesNumber;
    const int now = count;
    // Chunk 16 may be built when the count is already 20; its parts must still read 16. Pickups
    // and borders carry -1 and see the real count, which is put back afterwards.
    if (w.chunk >= 0) count = w.chunk;
    app().instantiate(w.t, w.at, w.rotation, std::make_shared<Random>(w.seed));
    count = now;
}

void InstantiateBox::buildWhatIsNear() {
    if (waiting_.empty()) return;
    const float line = buildLine();
    while (!waiting_.empty() && waiting_.begin()->first >= line) {
        // Copied out because erasing destroys the entry, and erased before building so the queue
        // is already consistent while the copy's own code runs.
        Waiting w = waiting_.begin()->second;
        waiting_.erase(waiting_.begin());
        build(w);
    }
}

// Without a view (a bare generator) everything is near.
float InstantiateBox::buildLine() {
    GameObject* view = view_.get();
    if (!view) {
        view = app().mainCamera();
        // Minus infinity lets every height pass the test, so nothing is queued.
        if (!view) return -std::numeric_limits<float>::infinity();
        view_ = view->ref();
    }
    return view->transform().position().y - kBuildAhead;
}

void InstantiateBox::CreateHBorder() {
    place(borderHL, {-kBorderX, borderHYPosition});
    place(borderHR, {kBorderX, borderHYPosition});
    borderHYPosition -= kBorderStep;
    noOfBorderCreated += 1;
}

void InstantiateBox::placePickups() {
    // The ranges do not overlap, so one draw gives at most one pattern or gem: 1 to 9 is the 2 x
    // 2, 29 or 30 the gem, 10 nothing.
    int c = coinProbability;
    if (0 < c && c < coin2x2Probability) CreateCoin2x2();
    if (coin2x2Probability < c && c < coin3x3Probability) CreateCoin3x3();
    if (coin3x3Probability < c && c < coinDiamondProbability) CreateCoinDiamond();
    if (coinDiamondProbability < c && c < coinKestroProbability) CreateCoinKestro();
    if (coinKestroProbability < c && c <= 30) CreateGemDiamond();
    if (shared().buyMagnetPU.purchasedMagnet == 1 && randomMagnetProbability <= 1)
        CreateMagnetBubble();
    if (shared().buyCoinMulPU.purchasedCoinMul == 1 && randomMagnetProbability >= 98)
        CreateDoubleCoin();
}

// locationY has already moved past the chunk just placed: after the first it is 2, giving y =
// -0.5, half a unit above the middle of the next chunk.
void InstantiateBox::CreateCoin2x2() {
    place(coin2x2, {coin2x2XPos, 1.5f - locationY});
}
void InstantiateBox::CreateCoin3x3() {
    place(coin3x3, {coin3x3XPos, 1.9f - locationY});
}
void InstantiateBox::CreateCoinDiamond() {
    place(coinDiamond, {coinDiamondXPos, 1.9f - locationY});
}
void InstantiateBox::CreateCoinKestro() {
    place(coinKestro, {coinKestroXPos, 0.9f - locationY});
}
// The gem shares the 2 x 2 pattern's x.
void InstantiateBox::CreateGemDiamond() {
    place(diamondGem, {coin2x2XPos, 1.9f - locationY});
}
void InstantiateBox::CreateMagnetBubble() {
    place(magnetOBJ, {magnetXPos, -0.3f - locationY});
}
void InstantiateBox::CreateDoubleCoin() {
    place(doubleCoinObj, {magnetXPos, -0.3f - locationY});
}

void InstantiateBox::extendWhenNear() {
    // The first burst of 20 grows to 50 once 11 blocks are crossed, and the next follows at 41.
    if (numberOfBoxes < shared().player.blocksCrossed + 10) {
        numberOfBoxes += 30;
        noOfBorderH += 2;
    }
}

} // namespace hd
