// Which steps the settings enable, which the summary names, and what each
// step needs from the earlier steps of the same file.
#include "batch/StepTable.h"
#include "core/Settings.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// Builds a fresh run from the current settings with InitSteps and collects the index of every step
// whose Enabled flag is set. It also checks that EnabledCount agrees with that set, so a count
// kept out of step with the flags fails every test that calls this.
std::set<int> EnabledSteps() {
    TBatchRun run;
    InitSteps(run);
    std::set<int> steps;
    for (int s = 0; s < kStepCount; ++s)
        if (run.Steps[s].Enabled) steps.insert(s);
    EXPECT_EQ(run.EnabledCount, static_cast<int32_t>(steps.size()));
    return steps;
}

// The settings are shared variables that the tests assign directly; resetting before and after
// each test keeps one test's changes from reaching the next.
class StepTableTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSettingsToDefaults(); }
    void TearDown() override { ResetSettingsToDefaults(); }
};

}  // namespace

// Each case lists only its differences from the defaults and the exact set of step indices those
// differences must enable. For example, "conversion only" must enable steps 3 and 10 and nothing
// else.
TEST_F(StepTableTest, SettingsEnableTheirSteps) {
    const struct {
        const char* name;
        void (*set)();
        std::set<int> steps;
    } cases[] = {
        {"defaults", [] {}, {0, 1, 2, 3, 4, 5, 9, 11}},
        {"manual with search", [] { TessamorinMode = false; }, {0, 1, 2, 3, 4, 5, 6, 9, 11}},
        {"manual without search",
         [] {
             TessamorinMode = false;
             SearchFrameOnHandsOrient = false;
         },
         {0, 1, 2, 3, 6, 9, 11}},
        {"coordinates only", [] { OrientRasters = false; }, {0, 1, 2}},
        {"renaming only",
         [] {
             OrientRasters = false;
             CalcFrameCoords = false;
             RenameImages = true;
         },
         {0, 9}},
        {"conversion only",
         [] {
             OrientRasters = false;
             CalcFrameCoords = false;
             ProcessImages = true;
             ConvertImages = true;
         },
         {3, 10}},
        {"rotation and crop without orientation",
         [] {
             OrientRasters = false;
             CalcFrameCoords = false;
             ProcessImages = true;
             RotateImages = true;
             CropImages = true;
         },
         {3, 4, 5, 7, 8, 10}},
        {"crop without rotation or orientation",
         [] {
             OrientRasters = false;
             CalcFrameCoords = false;
             ProcessImages = true;
             CropImages = true;
         },
         {3, 4, 5, 8, 10}},
        {"image switches without ProcessImages",
         [] {
             // The rotate, crop and convert switches alone change nothing: without ProcessImages
             // the result matches the defaults case.
             RotateImages = true;
             CropImages = true;
             ConvertImages = true;
         },
         {0, 1, 2, 3, 4, 5, 9, 11}},
        {"marked corners save instead of copying", [] { MarkFoundCorners = true; }, {0, 1, 2, 3, 4, 5, 10, 11}},
        {"nothing",
         [] {
             OrientRasters = false;
             CalcFrameCoords = false;
         },
         {}},
    };
    // Resetting inside the loop keeps the cases independent, so each starts from the defaults
    // rather than from the previous case's changes.
    for (const auto& c : cases) {
        ResetSettingsToDefaults();
        c.set();
        EXPECT_EQ(EnabledSteps(), c.steps) << c.name;
    }
}

// Listed must be false exactly for stepHandsOrient, stepRotate and stepCrop, and true for every
// other step.
TEST_F(StepTableTest, RotationCropAndManualOrientationAreNotListed) {
    TBatchRun run;
    InitSteps(run);
    for (int s = 0; s < kStepCount; ++s)
        EXPECT_EQ(run.FailDefs[s].Listed, s != stepHandsOrient && s != stepRotate && s != stepCrop) << s;
}

TEST_F(StepTableTest, PreconditionsReadTheEarlierStepsOfTheFile) {
    TBatchRun run;
    InitSteps(run);  // defaults: step 1 and step 5 enabled
    // Clears Succeeded on every step, then sets it only on the given ones, so each call states the
    // complete record of earlier successes for the file.
    auto succeed = [&](std::initializer_list<int> steps) {
        for (auto& st : run.Steps) st.Succeeded = false;
        for (int s : steps) run.Steps[s].Succeeded = true;
    };
    succeed({});
    EXPECT_TRUE(StepPreconditionHolds(run, stepNomenclature));
    EXPECT_FALSE(StepPreconditionHolds(run, stepTrapezoid));
    // The load step's precondition also looks at earlier enabled steps, not only at its own needs.
    EXPECT_FALSE(StepPreconditionHolds(run, stepLoad)) << "step 1 is enabled and failed";
    EXPECT_FALSE(StepPreconditionHolds(run, stepCopyMove)) << "step 5 is enabled and failed";

    succeed({0, 1, 3});
    EXPECT_TRUE(StepPreconditionHolds(run, stepCoordFile));
    EXPECT_TRUE(StepPreconditionHolds(run, stepHistogram));
    EXPECT_TRUE(StepPreconditionHolds(run, stepHandsOrient));
    EXPECT_FALSE(StepPreconditionHolds(run, stepSave)) << "no frame and no image processing";
    EXPECT_FALSE(StepPreconditionHolds(run, stepOrientData));

    succeed({0, 1, 3, 4, 5});
    EXPECT_TRUE(StepPreconditionHolds(run, stepRotate));
    EXPECT_TRUE(StepPreconditionHolds(run, stepSave));
    EXPECT_TRUE(StepPreconditionHolds(run, stepOrientData));
    EXPECT_TRUE(StepPreconditionHolds(run, stepCrop)) << "without rotation, cropping needs the frame";
    // Preconditions depend on which steps are enabled, so InitSteps must run again after the
    // settings change before they are checked.
    RotateImages = ProcessImages = true;
    InitSteps(run);
    succeed({0, 1, 3, 4, 5});
    EXPECT_FALSE(StepPreconditionHolds(run, stepCrop)) << "cropping follows the rotation step";
    succeed({0, 1, 3, 4, 5, 7});
    EXPECT_TRUE(StepPreconditionHolds(run, stepCrop));
    // Restoring the switches and rebuilding the run returns the step table to the defaults for the
    // conversion checks below.
    RotateImages = ProcessImages = false;
    InitSteps(run);

    // Conversion loads the image even without a sheet frame.
    ProcessImages = true;
    ConvertImages = true;
    // With conversion on, load needs no earlier success, and save needs only step 3.
    succeed({});
    EXPECT_TRUE(StepPreconditionHolds(run, stepLoad));
    succeed({3});
    EXPECT_TRUE(StepPreconditionHolds(run, stepSave));
    EXPECT_FALSE(StepPreconditionHolds(run, stepHistogram)) << "histogram needs the frame or a rotation";
}
