#pragma once
// Placeholder: the platform layer of the run-time support.
