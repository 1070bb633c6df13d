#include "window/presenter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr std::uint32_t kUntouched = 0x123456;
constexpr int kScale = 2;

// A window of SDL's dummy video driver at scale 2 with the strip, its
// surface filled with a colour that no drawing gives.
class PresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("test", 0, 0, host::kPictureWidth * kScale,
                               host::kPictureHeight * kScale + host::kLampStripHeight, 0);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    surface_ = SDL_GetWindowSurface(window_);
    ASSERT_NE(surface_, nullptr) << SDL_GetError();
    ASSERT_EQ(surface_->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGB888));
    SDL_FillRect(surface_, nullptr, kUntouched);
  }
  void TearDown() override {
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  std::uint32_t At(int x, int y) const {
    const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
  }
  int StripRow() const { return surface_->h - host::kLampStripHeight / 2; }

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
};

TEST_F(PresenterTest, FirstPictureOnBlackDrawsWhatIsNotBlackInAnyRowAndTheStrip) {
  host::Presenter presenter(window_);
  presenter.StartOnBlack();
  host::Picture picture(host::kPictureWidth * host::kPictureHeight, 0);
  picture[5 * host::kPictureWidth + 10] = 0xFFFFFF;
  picture[399 * host::kPictureWidth + 3] = 0x00FF00;
  // The rows said to have changed name only the first text row: a first
  // picture has no earlier one to have changed from.
  ASSERT_TRUE(presenter.Show(picture, host::RowMask{1}));
  EXPECT_EQ(At(20, 10), 0xFFFFFFU);
  EXPECT_EQ(At(21, 11), 0xFFFFFFU);
  EXPECT_EQ(At(6, 798), 0x00FF00U);
  EXPECT_EQ(At(600, 400), kUntouched) << "black is left to the display";
  EXPECT_NE(At(4, StripRow()), kUntouched) << "the strip";

  // What is drawn later changes from the first picture as shown.
  picture[5 * host::kPictureWidth + 10] = 0;
  ASSERT_TRUE(presenter.Show(picture, host::kAllRows));
  EXPECT_EQ(At(20, 10), 0U);
  EXPECT_EQ(At(6, 798), 0x00FF00U);
}

TEST_F(PresenterTest, FirstPictureOnBlackAllBlackStillDrawsTheStrip) {
  host::Presenter presenter(window_);
  presenter.StartOnBlack();
  ASSERT_TRUE(presenter.Show(host::Picture(host::kPictureWidth * host::kPictureHeight, 0), host::kAllRows));
  EXPECT_NE(At(4, StripRow()), kUntouched);
  EXPECT_EQ(At(600, 400), kUntouched);
}

TEST_F(PresenterTest, FirstPictureOtherwiseDrawsTheWholeWindow) {
  host::Presenter presenter(window_);
  ASSERT_TRUE(presenter.Show(host::Picture(host::kPictureWidth * host::kPictureHeight, 0), host::RowMask{1}));
  EXPECT_EQ(At(600, 400), 0U);
  EXPECT_EQ(At(0, 0), 0U);
  EXPECT_NE(At(4, StripRow()), kUntouched);
}

}  // namespace
