// A read a component starts when it mounts; an answer that comes after it unmounted is dropped.
import { useEffect } from "react";

export function useReadOnMount<T>(
  read: () => Promise<T>,
  onValue: (value: T) => void,
  onError: (error: unknown) => void = () => {},
): void {
  useEffect(() => {
    let live = true;
    read().then(
      (value) => live && onValue(value),
      (error: unknown) => live && onError(error),
    );
    return () => {
      live = false;
    };
  }, []);
}
