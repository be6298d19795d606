#pragma once
// The level generator: keeps placing two-unit chunks below the ball, more kinds as more
// chunks have come, with side borders, coin patterns, gems and the bought power-ups'
// bubbles. Bursts of 20 at the start, then 30 whenever the ball nears the last chunk.
// What it places far below the view is counted and given its place at once but built only
// when the view comes within kBuildAhead of it, each copy drawing from its own stream so that
// what it draws does not hang on when that is.
#include "core/game_behaviour.h"

#include <array>
#include <functional>
#include <map>

namespace hd {

enum class ChunkKind { General, Blade, Stair, SpikeMan, Double, SwingBlade, Led };
inline constexpr int kChunkKinds = 7;
inline constexpr const char* kChunkKindNames[kChunkKinds] = {
    "general", "blade", "stair", "spikeMan", "double", "swingBlade", "led"};

// Chunks placed since the app started, by kind (for reports and benchmarks).
struct LevelStats {
    std::array<int, kChunkKinds> chunksPlaced{};
};

class InstantiateBox : public GameBehaviour {
public:
    TemplateRef boxesGeneral;
    TemplateRef bladeBox;
    std::vector<TemplateRef> doubleBox;     // 5
    std::vector<TemplateRef> spikeManBox;   // 4
    std::vector<TemplateRef> swingBladeBox; // 3
    TemplateRef ledBox;
    TemplateRef stairBox;
    TemplateRef coin2x2, coin3x3, coinDiamond, coinKestro;
    TemplateRef borderHL, borderHR;
    TemplateRef magnetOBJ;
    TemplateRef doubleCoinObj;
    TemplateRef diamondGem;
    float locationY = 0;
    int numberOfBoxes = 20;
    int percentageRandom = 0;
    int boxGeneralProbability = 35;
    int boxBladeProbability = 45;
    int boxDoubleProbability = 85;
    int boxLedProbability = 100;
    int boxSwingProbablity = 95;
    int boxSpikeManProbability = 70;
    int boxStairProbability = 60;
    int coin2x2Probability = 10;
    int coin3x3Probability = 15;
    int coinDiamondProbability = 25;
    int coinKestroProbability = 28;
    int coinProbability = 0;
    float coin2x2XPos = 0, coin3x3XPos = 0, coinDiamondXPos = 0, coinKestroXPos = 0;
    int randDoubleBox = 0, randSpikeManBox = 0, randSwingBladeBox = 0;
    float borderHYPosition = -4;
    int noOfBorderH = 10;
    int noOfBorderCreated = 0;
    int randomMagnetProbability = 0;
    float magnetXPos = 0;
    Ref<GameObject> touchBoxes;

    void fields(FieldBinder& f) override;
    void onFirstFrame() override;
    void onFrame() override;

    void BoxesGeneralCreated() { placeChunk(boxesGeneral, ChunkKind::General); }
    void BladeBoxCreated() { placeChunk(bladeBox, ChunkKind::Blade); }
    void StairBoxCreated() { placeChunk(stairBox, ChunkKind::Stair); }
    void SpikeManBoxCreated() {
        placeChunk(pick(spikeManBox, randSpikeManBox), ChunkKind::SpikeMan);
    }
    void BoxesDoubleCreated() { placeChunk(pick(doubleBox, randDoubleBox), ChunkKind::Double); }
    void SwingBoxCreated() {
        placeChunk(pick(swingBladeBox, randSwingBladeBox), ChunkKind::SwingBlade);
    }
    void LedBoxCreated() { placeChunk(ledBox, ChunkKind::Led); }
    void CreateHBorder();
    void CreateCoin2x2();
    void CreateCoin3x3();
    void CreateCoinDiamond();
    void CreateCoinKestro();
    void CreateGemDiamond();
    void CreateMagnetBubble();
    void CreateDoubleCoin();

    // The lowest point of the shaft built so far: the bottom of the last chunk placed (the
    // top of the first one while none is).
    float shaftBottom() const { return kFirstChunkY - locationY + kChunkHeight / 2; }

    // Chunk spacing and where the k-th chunk of a run stands: y = 1 - 2k.
    static constexpr float kChunkHeight = 2;
    static constexpr float kFirstChunkY = 1;
    static constexpr float kBorderX = 2.8f;
    static constexpr float kBorderStep = 19.2f;
    // How far below the view's middle a placed copy is built: well past the bottom of the
    // view, so nothing is ever seen arriving.
    static constexpr float kBuildAhead = 30;

    // Copies placed and not built yet.
    size_t waiting() const { return waiting_.size(); }

private:
    void drawKindBand();
    void drawOthers();
    void placeChunkByDraw();
    void placePickups();
    void extendWhenNear();
    void placeChunk(TemplateRef t, ChunkKind kind);
    void place(TemplateRef t, vec2 at, int chunk = -1);
    struct Waiting {
        TemplateRef t;
        vec3 at;
        quat rotation;
        int chunk;     // the chunk's index in the run; -1 for what is not a chunk
        uint64_t seed; // of its own stream, drawn when it was placed
    };
    void build(const Waiting& w);
    void buildWhatIsNear();
    float buildLine();
    // Highest first; copies at one height keep the order they were placed in.
    std::multimap<float, Waiting, std::greater<float>> waiting_;
    Ref<GameObject> view_;
    static TemplateRef pick(const std::vector<TemplateRef>& list, int i) {
        return i >= 0 && i < static_cast<int>(list.size()) ? list[i] : TemplateRef{};
    }
};

} // namespace hd
