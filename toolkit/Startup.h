#pragma once
// Prepares the toolkit before the first window: the common controls of the manifest's version, and COM
// on the GUI thread.
void InitializeToolkit();
