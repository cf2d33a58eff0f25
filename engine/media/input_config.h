// The input configuration the application loads at start-up: "joystick.ini" for the direct
// joystick mode, and the list of input devices with their button bindings. Their first form
// records the calls; the devices and bindings come with the physical input devices.
#pragma once

// Reads "joystick.ini" from the working directory.
void loadJoystickConfig();
// Enumerates the input devices into the device list.
void buildInputDeviceList();
// Empties the device list.
void clearInputDeviceList();
