/*
 * Passes each haptic request on to the manager only while the player's switch is on; a request
 * made while it is off is dropped, not queued.
 */
#include "framework/haptic_service.h"

namespace game {

HapticService::HapticService() : hapticManager_(true) {}

void HapticService::Click() {
    if (active_) hapticManager_.HapticImpact(HapticImpactType::Light);
}

void HapticService::Impact(HapticImpactType type) {
    if (active_) hapticManager_.HapticImpact(type);
}

void HapticService::Notification(HapticNotificationType type) {
    if (active_) hapticManager_.HapticNotification(type);
}

}  // namespace game
