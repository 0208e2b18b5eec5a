// Start-up uses of the system parameters: the copies that projects read from
// local memory, and the security settings that a project may keep across runs
// in recipe memory (buzzer, saver time, window security, the three passwords),
// bound to the project by its signature.
#pragma once

// Local words 9080 to 9094 (and 9055 for windows numbered from 1).
void MirrorParametersToLocal();
// When the project keeps its settings: loads them when recipe memory holds
// this project's signature, else stores the signature and the current ones.
void SettingsPersistenceCheck();
void LoadSettingsFromRecipe();
void SaveSettingsToRecipe();
