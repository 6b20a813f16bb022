/*
 * Gives the states their log names and ties the state to the debug stream: Reset, NextLevel and
 * PreviousLevel each end in SetState(Reload). The constructor makes the subscriptions and the
 * destructor disposes them, so the debug service must exist before this one.
 */
#include "economy/game_state_service.h"

#include <string>

#include "engine/core/log.h"

namespace game {

std::string GameStateName(GameState state) {
    switch (state) {
        case GameState::Splash: return "Splash";
        case GameState::Menu: return "Menu";
        case GameState::Intro: return "Intro";
        case GameState::Game: return "Game";
        case GameState::Win: return "Win";
        case GameState::Reload: return "Reload";
        case GameState::Customization: return "Customization";
        case GameState::Fail: return "Fail";
        case GameState::PreWin: return "PreWin";
    }
    // No case matched: a value of 42, say from a cast number, comes out as "42".
    return std::to_string(static_cast<int32_t>(state));
}

GameStateService::GameStateService(DebugService& debugService) {
    using Op = DebugService::DebugOp;
    // A new subscriber receives the current state at once, so this already logs "Reload" during
    // construction.
    logger_ = state_.Subscribe([](const GameState& s) { engine::Log::Info(GameStateName(s)); });
    resetReload_ = debugService.debugStream()
                       .Where([](Op op) { return op == Op::Reset; })
                       .Subscribe([this](const Op&) { SetState(GameState::Reload); });
    levelReload_ = debugService.debugStream()
                       .Where([](Op op) { return op == Op::NextLevel || op == Op::PreviousLevel; })
                       .Subscribe([this](const Op&) { SetState(GameState::Reload); });
}

GameStateService::~GameStateService() {
    // The debug stream may outlive this service; its handlers point here.
    resetReload_->Dispose();
    levelReload_->Dispose();
    logger_->Dispose();
}

}  // namespace game
