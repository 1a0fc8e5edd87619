#pragma once
// Placeholder: maps operating-system errors to error codes.
