// Placeholder until the pages land.
