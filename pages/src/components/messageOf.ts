/** The sentence a page shows for a failure: the backend's message as it came. */
export const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));
