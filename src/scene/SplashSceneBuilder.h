#pragma once

namespace quenvale {

class Engine;
class Scene;

// Registers the splash scene at build index 0, with its state in the headless driver's dump.
void RegisterSplashScene(Engine& engine);
// Registers both scenes and opens the app as a phone does: with the splash scene, which loads the game.
void InstallSplashScene(Engine& engine);

// The intro playing full screen, the studio's logo on its canvas (both hidden until the intro shows them)
// and the SplashScene that runs the hand-over.
void BuildSplashScene(Scene& scene, Engine& engine);

}  // namespace quenvale
