/*
 * Opens an SDL playback device whose callback pulls float samples from the mixer. The constructor
 * makes a mixer even when audio fails to start, so the forwarding methods always have one to call.
 */
#include "engine_backend/platform/sdl_audio_output.h"

#include <SDL.h>

#include <string>

#include "engine/core/log.h"

namespace engine {

SdlAudioOutput::SdlAudioOutput() {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Info(std::string("no sound: SDL audio does not start (") + SDL_GetError() + ")");
            mixer_ = std::make_unique<AudioMixer>();
            return;
        }
        // Remembered so that the destructor quits the subsystem only if this object started it.
        ownsSubsystem_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = AudioMixer::kDefaultSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = AudioMixer::kChannels;
    want.samples = 1024;  // about 21 ms: short enough for a tap to sound at once
    want.callback = &SdlAudioOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The mixer is made before the device can call back; SDL converts any rate the device prefers.
    mixer_ = std::make_unique<AudioMixer>(want.freq);
    // Allowing no changes (the last 0) makes SDL convert to the requested format, so Callback can
    // rely on float samples and kChannels.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        Log::Info(std::string("no sound: no audio device opens (") + SDL_GetError() + ")");
        return;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Info("sound: " + std::string(driver ? driver : "?") + " audio, " + std::to_string(have.freq) +
              " Hz, " + std::to_string(have.channels) + " channels");
    // SDL opens devices paused; callbacks begin here.
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudioOutput::~SdlAudioOutput() {
    // Closing ends the callbacks while mixer_ still exists, since members are destroyed after this
    // body.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::Callback(void* self, uint8_t* stream, int bytes) {
    auto* out = static_cast<SdlAudioOutput*>(self);
    // With 2 channels, 8192 bytes / (4 * 2) gives 1024 frames.
    const size_t frames = static_cast<size_t>(bytes) / (sizeof(float) * AudioMixer::kChannels);
    out->mixer_->Render(reinterpret_cast<float*>(stream), frames);
}

}  // namespace engine
