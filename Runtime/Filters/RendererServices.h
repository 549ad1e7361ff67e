#pragma once

// What the renderer base offers the engine through the seams its callers own:
// the per-frame update, the batch renderer's single draws, the material and
// bounds queries of engine-core code. Installed with the Renderer class.
void InstallRendererServices();
void UninstallRendererServices();
