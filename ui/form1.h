#pragma once
// The main window; being written.
