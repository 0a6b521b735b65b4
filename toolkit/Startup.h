#pragma once
// Prepares the toolkit before the first window: the common controls of the manifest's version.
void InitializeToolkit();
