#include <gtest/gtest.h>

#include <string>

#include "core/AudiosName.h"
#include "platform/FrameRate.h"
#include "platform/data/AssetScenes.h"
#include "platform/render/Camera.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TempAssets.h"
#include "platform/testing/TempStore.h"
#include "play/CameraFollowPlayer.h"
#include "play/GameManager.h"
#include "stage/StageFixture.h"

using namespace murkwell;

namespace {

// A stage 60 units wide (x -30..30) and 20 high (y -10..10); the camera shows 10 units of
// height, 17.79 of width at 1334 x 750. The player starts at the origin, the camera 1 unit right
// and 0.5 up of it, so following has to keep that offset.
class CameraFollowPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    assets.AddFile("templates/Prefaps/EffectManager.json", R"({"components": [{"type": "EffectManager"}]})");
    InstallAssetScenes(h.engine());
  }

  void Load(bool background) {
    teststage::RegisterStage(
        h, "CameraStage", {-30, 30, -10, 10}, [](GameManager& gm) { teststage::AddPlayer(gm); },
        [background](GameManager&) {
          GameObject& bg = GameObject::Create("Background");
          bg.transform().SetPosition({0, 2, 5});
          GameObject& cam = GameObject::Create("Main Camera");
          cam.SetTag("MainCamera");
          cam.SetActive(false);  // it wakes with its background in place
          cam.transform().SetPosition({1, 0.5f, -10});
          cam.AddComponent<Camera>().orthographicSize = 5;
          CameraFollowPlayer& follow = cam.AddComponent<CameraFollowPlayer>();
          if (background) teststage::SetRef(follow, "_parrallaxBg", &bg.transform());
          cam.SetActive(true);
        });
    ASSERT_TRUE(h.engine().LoadSceneNow("CameraStage"));
    player = &GameObject::Find("Player")->transform();
    camera = &GameObject::Find("Main Camera")->transform();
    follow = camera->GetComponent<CameraFollowPlayer>();
  }

  void MovePlayer(Vector3 to) { player->SetPosition(to); }

  TempStore store;
  TempAssets assets;
  Harness h;
  Transform* player = nullptr;
  Transform* camera = nullptr;
  CameraFollowPlayer* follow = nullptr;
};

}  // namespace

TEST_F(CameraFollowPlayerTest, StaysPutWhileThePlayerIsInsideTheFrameBox) {
  Load(false);
  EXPECT_EQ(FrameRate::Target(), 60);
  EXPECT_NEAR(follow->CameraSize().x, 10 * 1334.0f / 750.0f, 1e-3);
  EXPECT_FLOAT_EQ(follow->CameraSize().y, 10);

  MovePlayer({1, 0.9f, 0});  // inside the 4 x 2 box around the start
  h.StepSeconds(1);
  EXPECT_EQ(camera->position(), Vector3(1, 0.5f, -10));
}

TEST_F(CameraFollowPlayerTest, FollowsWhenThePlayerPushesTheBox) {
  Load(false);
  MovePlayer({3, 0, 0});
  h.Step();
  EXPECT_FLOAT_EQ(follow->FramePosition().x, 1) << "the box's right side is pushed to the player";
  EXPECT_NEAR(camera->position().x, 1.1f, 1e-5) << "a tenth of the way in the first frame";

  h.StepSeconds(1);
  EXPECT_NEAR(camera->position().x, 2, 0.005) << "the camera keeps its offset from the box";
  EXPECT_FLOAT_EQ(camera->position().y, 0.5f);
  EXPECT_FLOAT_EQ(camera->position().z, -10);

  // Down and left at once: the box's bottom and left sides move.
  MovePlayer({-3, -4, 0});
  h.StepSeconds(2);
  EXPECT_FLOAT_EQ(follow->FramePosition().x, -1);
  EXPECT_FLOAT_EQ(follow->FramePosition().y, -3);
  EXPECT_NEAR(camera->position().x, 0, 0.005);
  EXPECT_NEAR(camera->position().y, -2.5f, 0.005);
  EXPECT_FLOAT_EQ(camera->position().z, -10);
}

TEST_F(CameraFollowPlayerTest, TheViewStopsAtTheEdgeMarkers) {
  Load(false);
  const Vector2 view = follow->CameraSize();
  struct Case {
    Vector3 player;
    float cameraX, cameraY;  // where the camera settles
  };
  // Right and top edge, then left and bottom edge: the view's edge lands on the marker.
  for (Case c : {Case{{29, 9.5f, 0}, 30 - view.x / 2, 10 - view.y / 2},
                 Case{{-29, -9.5f, 0}, -30 + view.x / 2, -10 + view.y / 2}}) {
    MovePlayer(c.player);
    h.StepSeconds(2);
    EXPECT_NEAR(camera->position().x, c.cameraX, 0.005);
    EXPECT_NEAR(camera->position().y, c.cameraY, 0.005);
  }

  // The player swims on along the edge; the camera stays held.
  MovePlayer({-29.5f, -9.8f, 0});
  h.StepSeconds(1);
  EXPECT_NEAR(camera->position().x, -30 + view.x / 2, 0.005);
  EXPECT_NEAR(camera->position().y, -10 + view.y / 2, 0.005);
}

TEST_F(CameraFollowPlayerTest, TheBackgroundSlidesByItsShareOfTheCameraMove) {
  Load(true);
  Transform& bg = GameObject::Find("Background")->transform();
  MovePlayer({4, 0, 0});  // the box moves 2 right, and the camera after it
  h.StepSeconds(2);
  EXPECT_NEAR(camera->position().x, 3, 1e-3);
  EXPECT_NEAR(bg.position().x, 0.15f * 2, 1e-3);
  EXPECT_FLOAT_EQ(bg.position().y, 2);
  EXPECT_FLOAT_EQ(bg.position().z, 5);
}
