// Placeholder translation unit for a library whose windows have not arrived yet.
