#pragma once

// Makes every dialog of the window system, message boxes included, report
// the accessibility role "dialog" with its title as its name, as the window
// system's dialogs do, and every progress bar tell its position as a
// percentage. Once per process, before anything is asked.
void InstallDialogAccessibility();
